// Starting a program and searching for a file, by Windows path rules.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <thread>

#include "rt/error.h"
#include "rt/shell.h"
#include "tempdir.h"

namespace {

std::string WaitForRecord(const std::filesystem::path& record) {
  for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(record);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The kind of error the call raised, or nothing.
std::optional<rt::ErrorKind> ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const rt::Error& e) {
    return e.Kind();
  }
  return std::nullopt;
}

TEST(StartProgram, StartsExactlyTheNamedFileEvenWithSpacesInItsPath) {
  TempDir dir;
  const auto record = dir.path() / "record";
  const auto tool = dir.StandIn("Program Files/MSInfo/msinfo32.exe", record);
  dir.StandIn("Program", record);  // what an unquoted command line would start
  dir.StandIn("Program.exe", record);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_GT(rt::StartProgram(TempDir::Windows(dir.path()) + u"\\PROGRAM FILES\\msinfo\\MSINFO32.EXE",
                             rt::WindowStyle::NormalFocus),
            0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "it does not wait";
  EXPECT_EQ(WaitForRecord(record), tool.string() + "\n");
}

TEST(StartProgram, RaisesWhenTheFileCannotBeStarted) {
  TempDir dir;
  dir.Write("plain.exe", "not a program");
  dir.Write("folder/x", "");
  const rt::Text base = TempDir::Windows(dir.path());
  struct Case {
    rt::Text path;
    rt::ErrorKind error;
  };
  for (const Case& c : {Case{u"", rt::ErrorKind::InvalidArgument}, Case{u"   ", rt::ErrorKind::InvalidArgument},
                        Case{base + u"\\missing.exe", rt::ErrorKind::FileNotFound},
                        Case{base + u"\\folder", rt::ErrorKind::FileNotFound},
                        Case{base + u"\\plain.exe", rt::ErrorKind::PermissionDenied},
                        Case{base + u"\\bad|name.exe", rt::ErrorKind::FileNotFound}}) {
    EXPECT_EQ(ErrorOf([&] { rt::StartProgram(c.path, rt::WindowStyle::NormalFocus); }), c.error)
        << rt::ToUtf8(c.path);
  }
  chmod((dir.path() / "plain.exe").c_str(), 0755);
  EXPECT_EQ(ErrorOf([&] { rt::StartProgram(base + u"\\plain.exe", rt::WindowStyle::NormalFocus); }),
            rt::ErrorKind::PermissionDenied)
      << "not a format the system can run";
}

TEST(FindFile, MatchesOrdinaryFilesByPatternWithoutRegardToCase) {
  TempDir dir;
  dir.Write("Tools/MSInfo32.exe", "");
  dir.Write("Tools/readme.txt", "");
  std::filesystem::create_directories(dir.path() / "Tools/msinfo32.dir");
  const rt::Text tools = TempDir::Windows(dir.path()) + u"\\TOOLS";
  struct Case {
    rt::Text pattern;
    rt::Text found;
  };
  for (const Case& c : {Case{tools + u"\\MSINFO32.EXE", u"MSInfo32.exe"}, Case{tools + u"\\\\MSINFO32.EXE", u"MSInfo32.exe"},
                        Case{tools + u"\\*.txt", u"readme.txt"}, Case{tools + u"\\ms*.d?r", u""},
                        Case{tools + u"\\m?info32.*", u"MSInfo32.exe"}, Case{tools + u"\\*.*", u"MSInfo32.exe"},
                        Case{tools + u"\\missing.exe", u""}, Case{tools + u"\\", u"MSInfo32.exe"}, Case{tools + u"\\nowhere\\x.exe", u""}}) {
    EXPECT_EQ(rt::FindFile(c.pattern), c.found) << rt::ToUtf8(c.pattern);
  }
}

TEST(FindFile, RaisesOnAMalformedPattern) {
  for (const rt::Text& pattern : {rt::Text(u""), rt::Text(u"C:\\a<b"), rt::Text(u"C:\\a\"b"), rt::Text(u"C:\\x:y"),
                                  rt::Text(u"C:\\*\\file"), rt::Text(u"C:\\a\tb")}) {
    EXPECT_EQ(ErrorOf([&] { rt::FindFile(pattern); }), rt::ErrorKind::BadFileName) << rt::ToUtf8(pattern);
  }
}

}  // namespace
