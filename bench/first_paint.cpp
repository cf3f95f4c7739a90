// Time from exec to a window's finished first paint, and peak memory, for the
// notice window, for xmessage showing the same text, and for a minimal Xft
// window. Runs are interleaved on one private Xvfb; medians and ratios are
// printed. The paint is read from the X server through the DAMAGE extension:
// the time of the last drawing into the program's window before it goes quiet.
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
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Subject {
  std::string name;
  std::vector<std::string> argv;
  std::vector<double> paintMs;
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

// One run: exec, wait for the paint to settle, kill, collect peak RSS.
bool RunOnce(Display* d, int damageEvent, Subject& subject) {
  const Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  XSync(d, True);  // drop anything left over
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
  std::vector<Damage> damages;
  Clock::time_point lastPaint{};
  const auto deadline = start + std::chrono::seconds(5);
  const auto quiet = std::chrono::milliseconds(300);
  for (;;) {
    const auto now = Clock::now();
    if (now > deadline || (lastPaint != Clock::time_point{} && now - lastPaint > quiet)) break;
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == CreateNotify && e.xcreatewindow.parent == root && !e.xcreatewindow.override_redirect) {
        damages.push_back(XDamageCreate(d, e.xcreatewindow.window, XDamageReportRawRectangles));
      } else if (e.type == damageEvent + XDamageNotify) {
        lastPaint = Clock::now();
      }
    }
    pollfd pfd{ConnectionNumber(d), POLLIN, 0};
    poll(&pfd, 1, 10);
  }
  kill(child, SIGTERM);
  int status;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  for (Damage damage : damages) XDamageDestroy(d, damage);
  XSelectInput(d, root, 0);
  XSync(d, True);
  if (lastPaint == Clock::time_point{}) return false;
  subject.paintMs.push_back(std::chrono::duration<double, std::milli>(lastPaint - start).count());
  subject.rssKiB.push_back(usage.ru_maxrss);
  return true;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }  // damages die with their windows

template <class T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? T{} : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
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
  std::vector<Subject> subjects{
      {"Pellorn (notice window)", {dir + "Pellorn"}, {}, {}},
      {"xmessage, same text", {"/usr/bin/xmessage", "-buttons", "OK", "Info\nThis archive was downloaded from :\nhttp://www.example.org"}, {}, {}},
      {"Xft floor (one string)", {dir + "xft_floor"}, {}, {}},
  };
  for (auto& s : subjects) RunOnce(d, damageEvent, s);  // warm the caches once
  for (auto& s : subjects) s.paintMs.clear(), s.rssKiB.clear();
  for (int i = 0; i < runs; ++i)
    for (auto& s : subjects)
      if (!RunOnce(d, damageEvent, s)) std::fprintf(stderr, "first_paint: %s painted nothing\n", s.name.c_str());

  std::printf("first paint, median of %d interleaved runs on one Xvfb\n", runs);
  std::printf("%-26s %12s %14s\n", "program", "paint (ms)", "peak RSS (KiB)");
  for (auto& s : subjects) std::printf("%-26s %12.2f %14ld\n", s.name.c_str(), Median(s.paintMs), Median(s.rssKiB));
  const double pellorn = Median(subjects[0].paintMs), xmessage = Median(subjects[1].paintMs),
               floor = Median(subjects[2].paintMs);
  std::printf("Pellorn / xmessage time: %.2f\n", pellorn / xmessage);
  std::printf("Pellorn / Xft floor time: %.2f\n", pellorn / floor);
  std::printf("Pellorn / xmessage peak RSS: %.2f\n",
              static_cast<double>(Median(subjects[0].rssKiB)) / static_cast<double>(Median(subjects[1].rssKiB)));
  XCloseDisplay(d);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  return 0;
}
