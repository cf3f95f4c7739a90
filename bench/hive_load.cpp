// Benchmark of the hive's load at start: the time and the peak memory of
// loading large hive files, against their size and against a floor that only
// reads the file into memory and counts its lines. Figures, not pass or fail.
//
//   hive_load [MIB [RUNS]]   writes each file of about MIB MiB (64 by default)
//                            to a scratch folder, then loads each RUNS times
//                            (3 by default), interleaved, one process a load.
//
// At the cap, HIVE_MIB=1024 with three runs each, on the development machine:
//
//   file (1 GiB)            lines   time   ns a line  / floor  peak RSS   / size
//   tiny values, REGEDIT4   60.8 M   97 s     1596      22.9   2739 MiB    2.67
//   tiny values, UTF-16     30.4 M   43 s     1423      11.7   1898 MiB    1.85
//   tiny keys, REGEDIT4     52.2 M   74 s     1411      18.7   1861 MiB    1.82
//   tiny keys, UTF-16       26.2 M   38 s     1454       9.7   1453 MiB    1.42
//
// The costliest shape, headers of one-letter names 512 levels deep, is left
// out: a 32 MiB file of them took 11.8 s and 375 MiB (11.7 times its size).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "hive.h"
#include "rt/error.h"
#include "rt/text.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A value name from a counter: letters and digits, distinct without regard
// to case.
std::string NameOf(std::uint64_t n) {
  static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name;
  do {
    name += kDigits[n % 36];
    n /= 36;
  } while (n);
  return name;
}

// The lines of a file, written in pieces of about a MiB.
using Lines = std::function<void(std::string& out, std::uint64_t n)>;

// Many keys of 256 tiny values each: a text, a number and a byte in turn.
void TinyValues(std::string& out, std::uint64_t n) {
  if (n % 256 == 0) out += "\r\n[HKEY_CURRENT_USER\\Software\\Tiny\\" + NameOf(n / 256) + "]\r\n";
  static const char* const kData[] = {"\"x\"", "dword:00000001", "hex:01"};
  out += "\"" + NameOf(n) + "\"=" + kData[n % 3] + "\r\n";
}

// A key a line, each with one value, as an export of a deep tree holds them.
void TinyKeys(std::string& out, std::uint64_t n) {
  out += "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\" + NameOf(n / 1024) + "\\" + NameOf(n) + "]\r\n@=\"" +
         NameOf(n) + "\"\r\n";
}

// A hive file of about `bytes` bytes: REGEDIT4 in the ANSI code page, or
// version 5.00 in UTF-16LE with its byte-order mark, as the editor writes
// them. Returns how many lines it holds.
std::uint64_t Write(const fs::path& file, bool utf16, std::uint64_t bytes, const Lines& lines) {
  std::ofstream out(file, std::ios::binary);
  std::string text = utf16 ? "Windows Registry Editor Version 5.00\r\n" : "REGEDIT4\r\n";
  const std::uint64_t perByte = utf16 ? 2 : 1;
  std::uint64_t written = utf16 ? 2 : 0;
  std::uint64_t count = 0;
  if (utf16) out << "\xFF\xFE";
  std::string line;
  for (std::uint64_t n = 0;; ++n) {
    line.clear();
    lines(line, n);
    const bool full = written + (text.size() + line.size()) * perByte > bytes;
    if (!full) text += line;
    if (full || text.size() >= (1u << 20)) {
      const std::string piece = utf16 ? rt::ToUtf16Le(rt::FromUtf8(text)) : text;
      out << piece;
      written += piece.size();
      count += static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
      text.clear();
    }
    if (full) break;
  }
  return count;
}

// The scratch folder, removed however the benchmark ends but a crash.
struct ScratchFolder {
  fs::path path;
  ~ScratchFolder() { fs::remove_all(path); }
};
ScratchFolder* g_scratch = nullptr;

struct Figures {
  double seconds;
  double peakBytes;
};

// One load in a process of its own: its time as it measures it, and its
// peak resident memory as the system counts it.
Figures RunChild(const std::string& self, const char* mode, const fs::path& file) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) std::exit(1);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    execl(self.c_str(), self.c_str(), mode, file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  char buffer[64] = {};
  const ssize_t got = read(pipeFds[0], buffer, sizeof buffer - 1);
  close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "hive_load: %s %s failed\n", mode, file.c_str());
    if (g_scratch) fs::remove_all(g_scratch->path);
    std::exit(1);
  }
  return {std::atof(buffer), static_cast<double>(usage.ru_maxrss) * 1024};
}

// The child's side: the load, or the floor; its time on stdout.
int Child(const std::string& mode, const char* file) {
  const auto start = Clock::now();
  if (mode == "--load") {
    try {
      rt::host::LoadHiveFile(file);
    } catch (const rt::Error& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
  } else {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(fs::file_size(file), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    volatile auto lines = std::count(bytes.begin(), bytes.end(), '\n');
    (void)lines;
  }
  std::printf("%.6f\n", std::chrono::duration<double>(Clock::now() - start).count());
  std::fflush(stdout);
  _exit(0);  // the hive is not taken down: the program keeps it to its end
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && argv[1][0] == '-') return Child(argv[1], argv[2]);
  const std::uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 64;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::string self = fs::read_symlink("/proc/self/exe");

  std::string dirTemplate = (fs::temp_directory_path() / "hive_load.XXXXXX").string();
  if (!mkdtemp(dirTemplate.data())) return 1;
  ScratchFolder scratch{dirTemplate};
  g_scratch = &scratch;
  const fs::path dir = scratch.path;
  struct Case {
    std::string name;
    fs::path file;
    std::uint64_t lines;
    std::vector<double> loadTime, loadPeak, floorTime, floorPeak;
  };
  std::vector<Case> cases;
  for (const auto& [kind, lines] : {std::pair<const char*, Lines>{"tiny values", TinyValues}, {"tiny keys", TinyKeys}})
    for (const bool utf16 : {false, true}) {
      const std::string name = std::string(kind) + (utf16 ? ", UTF-16" : ", REGEDIT4");
      const fs::path file = dir / (std::to_string(cases.size()) + ".reg");
      cases.push_back({name, file, Write(file, utf16, mib << 20, lines), {}, {}, {}, {}});
    }

  for (int run = 0; run < runs; ++run)
    for (Case& c : cases) {
      const Figures load = RunChild(self, "--load", c.file);
      const Figures floor = RunChild(self, "--floor", c.file);
      c.loadTime.push_back(load.seconds);
      c.loadPeak.push_back(load.peakBytes);
      c.floorTime.push_back(floor.seconds);
      c.floorPeak.push_back(floor.peakBytes);
    }

  std::printf("hive load, medians of %d interleaved runs; floor: read the file into memory, count its lines\n", runs);
  std::printf("%-20s %7s %8s %8s %8s %8s %9s %7s %7s\n", "file", "MiB", "lines", "time s", "ns/line", "/floor",
              "peak MiB", "/size", "/floor");
  std::vector<double> perLine;
  for (const Case& c : cases) {
    const double size = static_cast<double>(fs::file_size(c.file));
    const double time = Median(c.loadTime), peak = Median(c.loadPeak);
    perLine.push_back(time / static_cast<double>(c.lines));
    std::printf("%-20s %7.1f %7.2fM %8.3f %8.0f %8.1f %9.1f %7.2f %7.2f\n", c.name.c_str(), size / (1 << 20),
                static_cast<double>(c.lines) / 1e6, time, perLine.back() * 1e9, time / Median(c.floorTime),
                peak / (1 << 20), peak / size, peak / Median(c.floorPeak));
  }
  for (std::size_t i = 0; i + 1 < cases.size(); i += 2)
    std::printf("%s: REGEDIT4 time a line / UTF-16: %.2f\n", cases[i].name.substr(0, cases[i].name.find(',')).c_str(),
                perLine[i] / perLine[i + 1]);
  return 0;
}
