// Starting a program and searching for a file on the host. A program is
// started straight from its file, with no shell and no argument parsing, and
// inherits nothing of the runtime's, as a program started on Windows inherits
// no handles: no descriptor beyond standard input, output and error, no
// blocked or ignored signal, and a session of its own.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "rt/error.h"
#include "rt/platform.h"
#include "paths.h"

namespace rt {
namespace {

// Writes all of `size` bytes, retrying on interruption; async-signal-safe.
void WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

// In the started program, just before exec: every signal at its default
// action, then none blocked, and every descriptor beyond the standard three
// closed by the exec. Async-signal-safe, for the child of a fork.
void ResetInheritance() {
  // Through the kernel's own call, as the C library refuses to touch the
  // signals it keeps for itself, and those too may arrive ignored from
  // whoever started us. All zero is the default action with no flags.
  const long byDefault[8] = {};
  for (int signal = 1; signal < NSIG; ++signal)
    syscall(SYS_rt_sigaction, signal, byDefault, nullptr, (NSIG - 1) / 8);  // SIGKILL and SIGSTOP refuse
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {  // kernels before 5.11
    struct rlimit limit {};
    const rlim_t last = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? limit.rlim_cur : 65536;
    for (rlim_t fd = 3; fd < last; ++fd) fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// What the starter processes report through their pipe; each report is one
// atomic write.
struct Report {
  enum Kind : int { Started = 1, ExecFailed = 2 } kind;
  int value;  // the process id, or exec's error number
};

// Starts `file` detached (a grandchild, so no zombie is left behind). Returns
// 0 and the program's process id, or an error number.
int Spawn(const std::string& file, pid_t& started) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return errno;
  // The children start with every signal blocked, so that no handler of
  // ours runs in them before they have reset their dispositions.
  sigset_t all, ours;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &ours);
  const pid_t child = fork();
  const int forkError = errno;
  if (child != 0) pthread_sigmask(SIG_SETMASK, &ours, nullptr);
  if (child < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return forkError;
  }
  if (child == 0) {
    setsid();
    const pid_t grandchild = fork();
    if (grandchild != 0) {
      const Report report{Report::Started, static_cast<int>(grandchild)};
      if (grandchild > 0) WriteAll(pipeEnds[1], &report, sizeof report);
      _exit(grandchild > 0 ? 0 : 1);
    }
    char* const argv[] = {const_cast<char*>(file.c_str()), nullptr};
    ResetInheritance();
    execv(file.c_str(), argv);
    const Report report{Report::ExecFailed, errno};
    WriteAll(pipeEnds[1], &report, sizeof report);
    _exit(127);
  }
  close(pipeEnds[1]);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  // The pipe reaches its end once the child has gone and exec has succeeded
  // (closing it) or failed (after its report).
  int error = ECHILD;
  Report report;
  ssize_t n;
  while ((n = read(pipeEnds[0], &report, sizeof report)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n != sizeof report) break;
    if (report.kind == Report::Started) {
      started = report.value;
      if (error == ECHILD) error = 0;
    } else {
      error = report.value;
    }
  }
  close(pipeEnds[0]);
  return error;
}

}  // namespace

long StartProgram(const Text& path, WindowStyle /*style: the host has no window states to ask for*/) {
  if (path.find_first_not_of(u' ') == Text::npos) throw Error(ErrorKind::InvalidArgument);
  if (host::IsMalformedPath(path, false)) throw Error(ErrorKind::FileNotFound);
  // The same lookup as FindFile's, so a search and the start that follows it
  // reach the same file.
  const auto file = host::ResolveFile(path);
  if (!file) throw Error(ErrorKind::FileNotFound);  // none here, or a folder
  pid_t started = 0;
  const int error = Spawn(*file, started);
  if (error == ENOENT || error == ENOTDIR) throw Error(ErrorKind::FileNotFound);
  if (error == EACCES || error == EPERM || error == ENOEXEC) throw Error(ErrorKind::PermissionDenied);
  if (error != 0) throw Error(ErrorKind::FileNotFound);
  return static_cast<long>(started);
}

Text FindFile(const Text& pattern) {
  if (pattern.empty() || host::IsMalformedPath(pattern, true)) throw Error(ErrorKind::BadFileName);
  // Only the name may hold wildcards, not the folders before it.
  const std::size_t last = pattern.find_last_of(u"\\/");
  if (last != Text::npos && pattern.find_first_of(u"*?") < last) throw Error(ErrorKind::BadFileName);
  const auto path = host::ResolveDirectory(pattern);
  if (!path) return {};  // not a folder of this machine
  const Text name = path->name.empty() ? u"*.*" : path->name;  // a folder alone: any file in it
  const auto found = host::FindEntry(path->directory, name, host::EntryKind::File);
  return found ? FromUtf8(*found) : Text();
}

}  // namespace rt
