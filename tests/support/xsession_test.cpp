// The window tests' own promise: nothing they start outlives them. A test
// process that is killed outright, as a crash or CTest's time-out would end
// it, takes its Xvfb and the program under test with it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "xsession.h"

namespace {

// The processes whose parent is this one.
std::vector<pid_t> Children() {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');  // after the command's name, which may hold spaces
    if (close == std::string::npos) continue;
    char state;
    pid_t parent = 0;
    if (sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == getpid())
      children.push_back(std::stoi(name));
  }
  return children;
}

TEST(TestSession, NothingOutlivesAKilledTest) {
  // What the killed test leaves behind becomes ours, so we can wait for it.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t test = fork();
  ASSERT_GE(test, 0);
  if (test == 0) {
    close(ready[0]);
    xtest::Program program(PELLORN_BINARY);
    xtest::WaitWindow(program.pid(), "Tolvarine");
    if (write(ready[1], "r", 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the test process did not start its display and program";
  close(ready[0]);
  kill(test, SIGKILL);
  ASSERT_EQ(waitpid(test, nullptr, 0), test);

  // Its Xvfb and program have been signalled as it died; wait for them to end.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool allEnded = false;
  while (!allEnded && std::chrono::steady_clock::now() < deadline) {
    const pid_t ended = waitpid(-1, nullptr, WNOHANG);
    allEnded = ended < 0 && errno == ECHILD;
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(allEnded) << "processes of the killed test still run";
  for (pid_t left : Children()) {
    kill(left, SIGKILL);
    waitpid(left, nullptr, 0);
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
