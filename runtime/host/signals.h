// The signals that ask the host program to end (a session's logout, a
// terminal's Ctrl+C or hang-up, kill): SIGTERM, SIGINT and SIGHUP.
#pragma once

namespace rt::host {

// The status a program ended by a signal exits with, as shells report it.
constexpr int SignalStatus(int signal) { return 128 + signal; }

// From here on, SIGTERM, SIGINT and SIGHUP end the program at once with
// SignalStatus. A signal the program was started with ignored (nohup's
// SIGHUP, say) stays ignored.
void EndOnSignals();

// From here on, they end it from the event loop as the program's own end
// does (rt::platform::EndProgram: the windows hidden, the clipboard handed
// over), with SignalStatus. Needs the display open.
void EndOnSignalsThroughTheLoop();

}  // namespace rt::host
