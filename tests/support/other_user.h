// Running a program as another user than root: nobody, from a copy of the
// program that nobody can reach. A checkout in a folder only its owner may
// enter (root's home, a 0700 home, `mktemp -d`) holds a binary nobody
// cannot start.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace other_user {

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

// In a child of root about to exec: drops root's groups and becomes nobody.
inline bool BecomeNobody() { return setgroups(0, nullptr) == 0 && setgid(kNoGroup) == 0 && setuid(kNobody) == 0; }

// Whether nobody may execute `path`, asked in a child that becomes nobody.
inline bool NobodyCanRun(const std::string& path) {
  const pid_t child = fork();
  if (child == 0) _exit(BecomeNobody() && access(path.c_str(), X_OK) == 0 ? 0 : 1);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A copy of a program that nobody can run: in a fresh folder of mode 0755
// under the temporary folder, itself 0755, whatever the umask. The program
// needs nothing else of the build (it links only the system's libraries).
// The folder goes with the object.
class ReachableCopy {
 public:
  explicit ReachableCopy(const std::filesystem::path& program) {
    namespace fs = std::filesystem;
    std::vector<fs::path> bases{fs::temp_directory_path(), "/tmp"};
    for (const fs::path& base : bases) {
      std::string pattern = (base / "pellorn-nobody-XXXXXX").string();
      if (!mkdtemp(pattern.data())) continue;
      const fs::path folder = pattern, copy = folder / program.filename();
      std::error_code error;
      fs::permissions(folder, fs::perms(0755), error);
      if (!error) fs::copy_file(program, copy, error);
      if (!error) fs::permissions(copy, fs::perms(0755), error);
      if (!error && NobodyCanRun(copy)) {
        folder_ = folder;
        path_ = copy;
        return;
      }
      fs::remove_all(folder, error);
    }
    whyNot_ = "nobody cannot reach a copy of " + program.filename().string() + " in " + bases.front().string() +
              " or /tmp, or this process cannot become nobody";
  }
  ~ReachableCopy() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  ReachableCopy(const ReachableCopy&) = delete;
  ReachableCopy& operator=(const ReachableCopy&) = delete;

  // The copy's path; empty when none could be made, and whyNot() says why.
  const std::string& path() const { return path_; }
  const std::string& whyNot() const { return whyNot_; }

 private:
  std::filesystem::path folder_;
  std::string path_;
  std::string whyNot_;
};

}  // namespace other_user
