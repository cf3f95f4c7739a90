// A stand-in for a program that the runtime starts. It records how it was
// started in the file beside it named after it with ".ran" added:
//   program PATH          its argv[0], the path it was started by
//   descriptors 0 1 2     the descriptors it holds
//   blocked HEX           its blocked signals, as /proc shows them
//   ignored HEX           its ignored signals
//   session N             its session
// The record is written whole under a temporary name, then renamed into
// place, so a reader never sees half of it. If a FIFO named after it with
// ".hold" added exists, it first reads that to its end, so a test can hold it
// running.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

namespace {

std::string Descriptors() {
  std::set<int> fds;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return "?";
  while (dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.' && std::stoi(entry->d_name) != dirfd(dir)) fds.insert(std::stoi(entry->d_name));
  closedir(dir);
  std::string list;
  for (int fd : fds) list += (list.empty() ? "" : " ") + std::to_string(fd);
  return list;
}

// The value of a "Name:\tvalue" line of /proc/self/status.
std::string Status(const std::string& name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(name + ":\t", 0) == 0) return line.substr(name.size() + 2);
  return "?";
}

}  // namespace

int main(int, char** argv) {
  const std::string self = argv[0];
  // Opened without waiting for a writer: once the test has let go, the
  // read finds the end at once.
  if (const int hold = open((self + ".hold").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); hold >= 0) {
    fcntl(hold, F_SETFL, 0);
    char byte;
    while (read(hold, &byte, 1) > 0) {
    }
    close(hold);
  }
  const std::string record = "program " + self + "\ndescriptors " + Descriptors() + "\nblocked " + Status("SigBlk") +
                             "\nignored " + Status("SigIgn") + "\nsession " + std::to_string(getsid(0)) + "\n";
  const std::string temporary = self + ".ran.tmp";
  {
    std::ofstream out(temporary, std::ios::binary);
    out << record;
    if (!out.flush()) return 1;
  }
  return std::rename(temporary.c_str(), (self + ".ran").c_str()) == 0 ? 0 : 1;
}
