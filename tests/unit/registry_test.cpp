// The host registry: its hive file format, its errors and its handles.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "hive.h"
#include "rt/registry.h"
#include "rt/text.h"
#include "tempdir.h"

namespace {

using namespace rt::reg;

const std::string kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";

struct Read {
  Status status;
  std::uint32_t type = 0;
  std::string bytes;
};

Read Query(const std::string& key, const std::string& value, std::uint32_t room = 1024) {
  Key handle = 0;
  Status status = OpenKey(kLocalMachine, key, 0, kRead, handle);
  if (status != kSuccess) return {status, 0, {}};
  std::string buffer(room, '\0');
  std::uint32_t type = 0, size = room;
  status = QueryValue(handle, value, type, reinterpret_cast<std::uint8_t*>(buffer.data()), size);
  CloseKey(handle);
  return {status, type, buffer.substr(0, std::min(size, room))};
}

class Registry : public testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(rt::host::OpenKeyCount(), 0u) << "a key was left open";
    rt::host::LoadHiveText(kHeader, "empty");
  }
};

TEST_F(Registry, ReadsEveryKindOfValueInTheExportFormat) {
  rt::host::LoadHiveText(kHeader +
                             "; a comment\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n"
                             "@=\"default\"\n"
                             "\"Text\"=\"a \\\"quoted\\\" \\\\ path\"\n"
                             "\"Number\"=dword:0001e240\n"
                             "\"Bytes\"=hex:01,02,\\\n"
                             "  03,ff\n"
                             "\"Expand\"=hex(2):25,00,41,00,00,00\n"
                             "\"Bare\"=hex(1):68,00,69,00\n"
                             "\"Empty\"=hex(1):\n"
                             "\"Gone\"=\"x\"\n"
                             "\"Gone\"=-\n",
                         "fixture.reg");
  EXPECT_EQ(Query("SOFTWARE\\Test", "").bytes, std::string("default\0", 8));
  const Read text = Query("software\\TEST", "text");
  EXPECT_EQ(text.type, kSz);
  EXPECT_EQ(text.bytes, std::string("a \"quoted\" \\ path\0", 18));
  const Read number = Query("SOFTWARE\\Test", "Number");
  EXPECT_EQ(number.type, kDword);
  EXPECT_EQ(number.bytes, std::string("\x40\xe2\x01\x00", 4));
  EXPECT_EQ(Query("SOFTWARE\\Test", "Bytes").bytes, "\x01\x02\x03\xff");
  const Read expand = Query("SOFTWARE\\Test", "Expand");
  EXPECT_EQ(expand.type, kExpandSz);
  EXPECT_EQ(expand.bytes, std::string("%A\0", 3)) << "text types arrive in the ANSI code page";
  EXPECT_EQ(Query("SOFTWARE\\Test", "Bare").bytes, "hi") << "no terminator was stored";
  EXPECT_EQ(Query("SOFTWARE\\Test", "Empty").bytes, "");
  EXPECT_EQ(Query("SOFTWARE\\Test", "Gone").status, kFileNotFound);
  EXPECT_EQ(Query("SOFTWARE\\Other", "Text").status, kFileNotFound);
  EXPECT_EQ(Query("SOFTWARE", "Text").status, kFileNotFound) << "a parent key exists without values";
}

TEST_F(Registry, DataLargerThanTheBufferGiveMoreData) {
  rt::host::LoadHiveText(kHeader + "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"abcd\"\n", "fixture.reg");
  EXPECT_EQ(Query("K", "V", 5).status, kSuccess);
  EXPECT_EQ(Query("K", "V", 4).status, kMoreData);
}

TEST_F(Registry, AReadOnlyKeyRefusesWriteAccessOnly) {
  rt::host::LoadHiveText(kHeader + "[HKEY_LOCAL_MACHINE\\Locked]\n;!read-only\n\"V\"=\"x\"\n", "fixture.reg");
  Key key = 0;
  EXPECT_EQ(OpenKey(kLocalMachine, "Locked", 0, 0x2003F, key), kAccessDenied);
  EXPECT_EQ(key, 0) << "a failed open leaves the handle as it was";
  ASSERT_EQ(OpenKey(kLocalMachine, "Locked", 0, kRead, key), kSuccess);
  EXPECT_EQ(rt::host::OpenKeyCount(), 1u);
  EXPECT_EQ(CloseKey(key), kSuccess);
  EXPECT_EQ(CloseKey(key), kInvalidHandle) << "closed twice";
}

TEST_F(Registry, ScopedKeyClosesWhenItGoes) {
  rt::host::LoadHiveText(kHeader + "[HKEY_LOCAL_MACHINE\\K]\n", "fixture.reg");
  {
    ScopedKey key;
    ASSERT_EQ(key.Open(kLocalMachine, "K", kRead), kSuccess);
    ScopedKey moved = std::move(key);
    EXPECT_EQ(key.get(), 0);
    EXPECT_EQ(moved.Open(kLocalMachine, "Missing", kRead), kFileNotFound);
    EXPECT_NE(moved.get(), 0) << "a failed open keeps the key it had";
    EXPECT_EQ(rt::host::OpenKeyCount(), 1u);
  }
}

TEST_F(Registry, ReadsUtf16AndRegedit4Files) {
  TempDir dir;
  const std::string text = kHeader + "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"Syst\xC3\xA8me\"\n";
  std::string utf16 = "\xFF\xFE";
  for (char16_t c : rt::FromUtf8(text)) utf16 += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  rt::host::LoadHiveFile(dir.Write("utf16.reg", utf16).string());
  EXPECT_EQ(Query("K", "V").bytes, std::string("Syst\xE8me\0", 8));
  rt::host::LoadHiveFile(dir.Write("old.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"Syst\xE8me\"\n").string());
  EXPECT_EQ(Query("K", "V").bytes, std::string("Syst\xE8me\0", 8));
}

TEST_F(Registry, MalformedFilesAreRefusedWithTheirNameAndLine) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"", "bad.reg:0: empty file"},
      {"[HKEY_LOCAL_MACHINE\\K]\n", "bad.reg:1: not a registry file"},
      {kHeader + "\"V\"=\"x\"\n", "bad.reg:3: a value outside any key"},
      {kHeader + "[HKEY_NOWHERE\\K]\n", "bad.reg:3: unknown root key"},
      {kHeader + "[HKEY_LOCAL_MACHINE\\K\n", "bad.reg:3: a key header must end"},
      {kHeader + "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"open\n", "bad.reg:4: a quoted string has no closing"},
      {kHeader + "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=dword:123456789\n", "bad.reg:4: dword:"},
      {kHeader + "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=hex:1,zz\n", "bad.reg:4: bad byte \"zz\""},
      {kHeader + "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=hex:01,\\\n", "bad.reg:4: the file ends inside a continued line"},
      {kHeader + "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=qword:1\n", "bad.reg:4: unknown value data"},
      {kHeader + "[HKEY_LOCAL_MACHINE\\K]\nV=1\n", "bad.reg:4: expected a key header"},
      {kHeader + ";!read-only\n", "bad.reg:3: ;!read-only outside a key"},
  };
  rt::host::LoadHiveText(kHeader + "[HKEY_LOCAL_MACHINE\\Kept]\n\"V\"=\"x\"\n", "good.reg");
  for (const Case& c : cases) {
    try {
      rt::host::LoadHiveText(c.text, "bad.reg");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const rt::host::HiveError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  EXPECT_EQ(Query("Kept", "V").status, kSuccess) << "a refused file leaves the registry as it was";
  EXPECT_THROW(rt::host::LoadHiveFile("/nonexistent/hive.reg"), rt::host::HiveError);
}

// Runs the program with `environment` and no way to a display; its exit
// status and what it wrote to stderr.
struct Outcome {
  int status;
  std::string stderrText;
};

Outcome RunProgram(const std::string& environment) {
  TempDir dir;
  const auto err = dir.path() / "err";
  const int status = std::system((environment + " " PELLORN_BINARY " 2>'" + err.string() + "'").c_str());
  std::ifstream in(err);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, {std::istreambuf_iterator<char>(in), {}}};
}

TEST(ProgramStart, ABrokenHiveStopsTheProgramWithOneLine) {
  TempDir dir;
  const auto hive = dir.Write("broken.reg", kHeader + "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=hex:zz\n");
  const Outcome outcome = RunProgram("PELLORN_REGISTRY='" + hive.string() + "' DISPLAY=");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.stderrText, "Pellorn: registry hive " + hive.string() + ":4: bad byte \"zz\" in a hex list\n");
}

TEST(ProgramStart, NoDisplayGivesOneClearLineAndAFailureStatus) {
  const Outcome outcome = RunProgram("DISPLAY=:99999");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.stderrText,
            "Pellorn: cannot open the X display \":99999\"; set DISPLAY to a running X server.\n");
}

}  // namespace
