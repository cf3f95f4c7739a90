// The copied text and the end of the program under the clipboard managers
// that Debian ships, run as a desktop session runs them: Xfce's settings
// daemon (xfsettingsd, on a session bus), which saves the text when asked,
// and xfce4-clipman, which owns CLIPBOARD_MANAGER but never answers, and
// keeps the text itself. The text is read back with xclip. The daemons
// change the display's settings, so these tests have an Xvfb of their own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "notice_text.h"
#include "session.h"
#include "tempdir.h"

using namespace xtest;

namespace {

// A HOME of their own for the daemons: they write their settings there.
const TempDir& Home() {
  static TempDir home;
  return home;
}

std::vector<std::string> DaemonEnvironment() {
  const std::string home = Home().path().string();
  std::filesystem::create_directories(Home().path() / "run");
  std::filesystem::permissions(Home().path() / "run", std::filesystem::perms::owner_all);
  return {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "XDG_CACHE_HOME=" + home + "/cache",
          "XDG_DATA_HOME=" + home + "/data", "XDG_RUNTIME_DIR=" + home + "/run", "NO_AT_BRIDGE=1"};
}

// What a command prints on its standard output, with the daemons' environment.
std::string Output(const std::string& command) {
  std::string line = "env";
  for (const std::string& variable : DaemonEnvironment()) line += " '" + variable + "'";
  line += " " + command + " 2>/dev/null";
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) return "";
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
  pclose(pipe);
  return text;
}

// The session bus, started by dbus-launch as a session starts it; it ends
// with the display.
class SessionBus : public testing::Environment {
 public:
  void SetUp() override {
    VirtualDisplay::Get();
    for (const std::string& entry : Split(Output("dbus-launch --exit-with-x11"))) {
      if (entry.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0) setenv("DBUS_SESSION_BUS_ADDRESS", entry.c_str() + 25, 1);
      if (entry.rfind("DBUS_SESSION_BUS_PID=", 0) == 0) pid_ = std::stoi(entry.substr(21));
    }
    if (!getenv("DBUS_SESSION_BUS_ADDRESS") || pid_ <= 0) throw std::runtime_error("dbus-launch did not start a bus");
  }
  void TearDown() override {
    if (pid_ > 0) kill(pid_, SIGTERM);
  }

 private:
  static std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(text.substr(at, end - at));
    return lines;
  }
  int pid_ = -1;
};

Window ManagerWindow() {
  Display* d = VirtualDisplay::Get().display();
  return XGetSelectionOwner(d, XInternAtom(d, "CLIPBOARD_MANAGER", False));
}

// A clipboard manager daemon for one test: started, and waited for until it
// owns CLIPBOARD_MANAGER; ended, and waited for until it no longer does.
class Daemon {
 public:
  explicit Daemon(const std::vector<std::string>& argv) {
    std::vector<std::string> environment = DaemonEnvironment();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
      // GTK's warnings about the missing session manager and tray.
      const int quiet = open("/dev/null", O_WRONLY);
      if (quiet < 0 || dup2(quiet, STDERR_FILENO) < 0) _exit(127);
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    if (!WaitFor([] { return ManagerWindow() != None; }))
      throw std::runtime_error(argv[0] + " does not own CLIPBOARD_MANAGER");
  }
  ~Daemon() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    WaitFor([] { return ManagerWindow() == None; });
  }
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;

 private:
  pid_t pid_ = -1;
};

// What a paste with xclip gets once the program has ended; the manager may
// take a moment to own the selection.
bool PastedWithXclip(const std::string& text) {
  return WaitFor([&] { return Output("xclip -o -selection clipboard") == text; });
}

struct Manager {
  const char* name;
  std::vector<std::string> argv;
};

void PrintTo(const Manager& manager, std::ostream* out) { *out << manager.name; }

const Manager kXfsettingsd{"xfsettingsd", {"/usr/bin/xfsettingsd", "--disable-wm-check", "--sm-client-disable"}};
const Manager kClipman{"clipman", {"/usr/bin/xfce4-clipman"}};

// Both keep the text after OK: xfsettingsd by fetching it (with MULTIPLE)
// when asked, clipman from its history, though it never answers.
class RealManagers : public testing::TestWithParam<Manager> {};

TEST_P(RealManagers, KeepTheTextAfterOk) {
  Daemon manager(GetParam().argv);
  {
    Session run;
    Type("c", true);
    ASSERT_EQ(ClipboardText(), NoticeText());
    Type("Return");
    EXPECT_EQ(run.program.WaitExit(), 0);
    EXPECT_EQ(run.program.Errors(), "");
  }
  EXPECT_TRUE(PastedWithXclip(NoticeText())) << "the text after the program ended";
}

INSTANTIATE_TEST_SUITE_P(Debian, RealManagers, testing::Values(kXfsettingsd, kClipman),
                         [](const auto& info) { return std::string(info.param.name); });

// A signal ends the program as OK does: xfsettingsd gets the text.
class SignalsUnderXfsettingsd : public testing::TestWithParam<int> {};

TEST_P(SignalsUnderXfsettingsd, EndTheProgramWithTheTextSaved) {
  Daemon manager(kXfsettingsd.argv);
  {
    Session run;
    Type("c", true);
    ASSERT_EQ(ClipboardText(), NoticeText());
    ASSERT_EQ(kill(run.program.pid(), GetParam()), 0);
    EXPECT_EQ(run.program.WaitExit(), 128 + GetParam());
    EXPECT_EQ(run.program.Errors(), "");
  }
  EXPECT_TRUE(PastedWithXclip(NoticeText()));
}

INSTANTIATE_TEST_SUITE_P(Ending, SignalsUnderXfsettingsd, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new SessionBus);
  return RUN_ALL_TESTS();
}
