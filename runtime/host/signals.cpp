// SIGTERM, SIGINT and SIGHUP end the host program as its own end does. The
// handler does only what is safe in it: before the event loop watches, it
// exits; after, it writes the signal's number to a pipe that the loop
// watches, and the loop ends the program.
#include "signals.h"

#include <FL/Fl.H>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "rt/platform.h"

namespace rt::host {
namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end once the loop watches its read end; -1 before.
volatile sig_atomic_t g_wake = -1;

extern "C" void OnEndingSignal(int signal) {
  const int wake = g_wake;
  if (wake < 0) _exit(SignalStatus(signal));
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  // When the pipe is full, it already holds a signal that ends the program.
  [[maybe_unused]] const ssize_t written = write(wake, &number, 1);
  errno = saved;
}

void OnWake(int fd, void*) {
  unsigned char number = 0;
  if (read(fd, &number, 1) == 1) platform::EndProgram(SignalStatus(number));
}

}  // namespace

void EndOnSignals() {
  for (const int signal : kEndingSignals) {
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
    action = {};
    action.sa_handler = &OnEndingSignal;
    sigemptyset(&action.sa_mask);
    for (const int other : kEndingSignals) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
  }
}

void EndOnSignalsThroughTheLoop() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;  // they go on ending it at once
  Fl::add_fd(ends[0], FL_READ, &OnWake);
  g_wake = ends[1];
}

}  // namespace rt::host
