// A temporary folder for a test, removed with everything in it, and the
// stand-in programs that tests start from it.
#pragma once

#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "rt/text.h"

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pellorn-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  std::filesystem::path Write(const std::string& relative, const std::string& content, bool executable = false) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    if (executable)
      std::filesystem::permissions(file, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    return file;
  }

  // A stand-in program (tests/support/standin.cpp): when it runs, it records
  // how it was started in the file beside it with ".ran" added.
  std::filesystem::path StandIn(const std::string& relative) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::copy_file(PELLORN_STANDIN, file, std::filesystem::copy_options::overwrite_existing);
    return file;
  }

  // The records of the stand-ins that ran, by their host paths; each record
  // maps its fields ("program", "descriptors", ...) to their values. Call it
  // once the started programs have ended (StartedPrograms::WaitForAll).
  using Record = std::map<std::string, std::string>;
  std::map<std::string, Record> Ran() const {
    std::map<std::string, Record> records;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
      if (entry.path().extension() != ".ran") continue;
      Record record;
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        const auto space = line.find(' ');
        record[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
      }
      records[entry.path().parent_path() / entry.path().stem()] = record;
    }
    return records;
  }

  // The host paths of the stand-ins that ran.
  std::vector<std::string> RanPrograms() const {
    std::vector<std::string> programs;
    for (const auto& [path, record] : Ran()) programs.push_back(path);
    return programs;
  }

  // The host path as Windows would write it: "C:\tmp\...".
  static rt::Text Windows(const std::filesystem::path& host) {
    rt::Text text = u"C:" + rt::FromUtf8(host.string());
    for (char16_t& c : text)
      if (c == u'/') c = u'\\';
    return text;
  }

 private:
  std::filesystem::path path_;
};

// The programs a test starts end up as its own children: the runtime starts
// them detached, and they would otherwise pass to init. So a test can wait
// for every one of them to end, instead of sleeping and hoping.
class StartedPrograms {
 public:
  StartedPrograms() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
  ~StartedPrograms() {
    WaitForAll();
    prctl(PR_SET_CHILD_SUBREAPER, 0);
  }
  StartedPrograms(const StartedPrograms&) = delete;
  StartedPrograms& operator=(const StartedPrograms&) = delete;

  // Returns once every program started so far has ended.
  static void WaitForAll() {
    while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
  }
};
