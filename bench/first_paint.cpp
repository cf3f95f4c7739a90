// Time from exec to a window's finished first paint, CPU time and peak
// memory, for the notice window, for its hand-drawn floor, for xmessage
// showing the same text and for a window that shows one string with Xft.
// Runs are interleaved on one private Xvfb; medians and the ratios to the
// floor are printed.
//
// The benchmark acts as the window manager: a program's request to map its
// window reaches it first, and it maps the window only once a DAMAGE object
// watches it, so nothing the program draws can come before the watch. The
// finished paint is the last drawing into the window before 300 ms of quiet:
// mapping paints the background at once, and a program's first drawing may
// not be its last.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kQuiet = std::chrono::milliseconds(300);
constexpr auto kGiveUp = std::chrono::seconds(5);

struct Subject {
  std::string name;
  std::vector<std::string> argv;
  std::vector<double> paintMs, cpuMs;
  std::vector<long> rssKiB;
};

std::string StartXvfb(pid_t& server) {
  int fds[2];
  if (pipe(fds) != 0) std::exit(1);
  server = fork();
  if (server == 0) {
    close(fds[0]);
    // The server's own messages would be mixed into the figures.
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    close(quiet);
    const std::string fd = std::to_string(fds[1]);
    execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  return ":" + number;
}

double Ms(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; }

// Handles what the program asks of the window manager; true on a damage report.
bool Handle(Display* d, int damageEvent, const XEvent& e, std::set<Window>& windows) {
  switch (e.type) {
    case MapRequest:
      XDamageCreate(d, e.xmaprequest.window, XDamageReportRawRectangles);
      XMapWindow(d, e.xmaprequest.window);
      windows.insert(e.xmaprequest.window);
      return false;
    case ConfigureRequest: {
      XWindowChanges changes{};
      changes.x = e.xconfigurerequest.x;
      changes.y = e.xconfigurerequest.y;
      changes.width = e.xconfigurerequest.width;
      changes.height = e.xconfigurerequest.height;
      changes.border_width = e.xconfigurerequest.border_width;
      changes.sibling = e.xconfigurerequest.above;
      changes.stack_mode = e.xconfigurerequest.detail;
      XConfigureWindow(d, e.xconfigurerequest.window, static_cast<unsigned>(e.xconfigurerequest.value_mask),
                       &changes);
      return false;
    }
    case DestroyNotify:
      windows.erase(e.xdestroywindow.window);
      return false;
    default:
      return e.type == damageEvent + XDamageNotify;
  }
}

// Reads events until `done` holds or `until` passes.
template <class Done>
void Pump(Display* d, int damageEvent, std::set<Window>& windows, Clock::time_point until, Clock::time_point* lastPaint,
          Done done) {
  for (;;) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (Handle(d, damageEvent, e, windows) && lastPaint) *lastPaint = Clock::now();
    }
    const auto now = Clock::now();
    if (done(now) || now > until) return;
    XFlush(d);
    pollfd pfd{ConnectionNumber(d), POLLIN, 0};
    poll(&pfd, 1, 5);
  }
}

// One run: exec, wait for the paint to settle, end the program, collect its figures.
bool RunOnce(Display* d, int damageEvent, Subject& subject) {
  XSync(d, False);
  std::set<Window> windows;
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> args;
    for (auto& a : subject.argv) args.push_back(a.data());
    args.push_back(nullptr);
    const int quiet = open("/dev/null", O_WRONLY);  // xmessage's locale warnings, for one
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    close(quiet);
    execv(args[0], args.data());
    _exit(127);
  }
  Clock::time_point lastPaint{};
  Pump(d, damageEvent, windows, start + kGiveUp, &lastPaint,
       [&](Clock::time_point now) { return lastPaint != Clock::time_point{} && now - lastPaint > kQuiet; });
  kill(child, SIGTERM);
  int status;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  // The next run starts on an empty screen.
  Pump(d, damageEvent, windows, Clock::now() + std::chrono::seconds(1), nullptr,
       [&](Clock::time_point) { return windows.empty(); });
  if (lastPaint == Clock::time_point{}) return false;
  subject.paintMs.push_back(std::chrono::duration<double, std::milli>(lastPaint - start).count());
  subject.cpuMs.push_back(Ms(usage.ru_utime) + Ms(usage.ru_stime));
  subject.rssKiB.push_back(usage.ru_maxrss);
  return true;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }  // a window may go before its requests

template <class T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? T{} : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // first_paint [RUNS [PROGRAM...]]: more programs, such as an earlier build, join the rows.
  const int runs = argc > 1 ? std::atoi(argv[1]) : 21;
  const std::string dir = std::string(argv[0]).substr(0, std::string(argv[0]).rfind('/') + 1);
  pid_t server = -1;
  const std::string display = StartXvfb(server);
  setenv("DISPLAY", display.c_str(), 1);
  Display* d = XOpenDisplay(display.c_str());
  XSetErrorHandler(IgnoreErrors);
  int damageEvent = 0, damageError = 0;
  if (!d || !XDamageQueryExtension(d, &damageEvent, &damageError)) {
    std::fprintf(stderr, "first_paint: no display with DAMAGE\n");
    return 1;
  }
  XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask | SubstructureNotifyMask);
  std::vector<Subject> subjects{
      {"Pellorn (notice window)", {dir + "Pellorn"}, {}, {}, {}},
      {"hand-drawn floor", {dir + "hand_drawn"}, {}, {}, {}},
      {"xmessage, same text",
       {"/usr/bin/xmessage", "-buttons", "OK", "Info\nThis archive was downloaded from :\nhttp://www.example.org"},
       {}, {}, {}},
      {"Xft window, one string", {dir + "xft_floor"}, {}, {}, {}},
  };
  for (int i = 2; i < argc; ++i) {
    const std::string path = argv[i];
    subjects.push_back({path.substr(path.rfind('/') + 1), {path}, {}, {}, {}});
  }
  for (auto& s : subjects) RunOnce(d, damageEvent, s);  // warm the caches once
  for (auto& s : subjects) s.paintMs.clear(), s.cpuMs.clear(), s.rssKiB.clear();
  // Each round starts with the next program, so none always follows the same one.
  for (int i = 0; i < runs; ++i)
    for (std::size_t k = 0; k < subjects.size(); ++k) {
      Subject& s = subjects[(i + k) % subjects.size()];
      if (!RunOnce(d, damageEvent, s)) std::fprintf(stderr, "first_paint: %s painted nothing\n", s.name.c_str());
    }

  const double floorPaint = Median(subjects[1].paintMs), floorCpu = Median(subjects[1].cpuMs);
  const double floorRss = static_cast<double>(Median(subjects[1].rssKiB));
  std::printf("Finished first paint, CPU time and peak RSS: medians of %d interleaved runs on one Xvfb,\n", runs);
  std::printf("and their ratios to the hand-drawn floor\n");
  std::printf("%-26s %10s %6s %9s %6s %11s %6s\n", "program", "paint (ms)", "ratio", "CPU (ms)", "ratio", "RSS (KiB)",
              "ratio");
  for (auto& s : subjects) {
    const double paint = Median(s.paintMs), cpu = Median(s.cpuMs), rss = static_cast<double>(Median(s.rssKiB));
    std::printf("%-26s %10.2f %6.2f %9.2f %6.2f %11.0f %6.2f\n", s.name.c_str(), paint, paint / floorPaint, cpu,
                cpu / floorCpu, rss, rss / floorRss);
  }
  XCloseDisplay(d);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  return 0;
}
