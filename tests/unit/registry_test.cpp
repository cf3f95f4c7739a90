// The host registry: its hive file format, its errors and its handles.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "app/version.h"
#include "text.h"
#include "hive.h"
#include "hive_error.h"
#include "hive_file.h"
#include "rt/registry.h"
#include "rt/text.h"
#include "tempdir.h"

namespace {

// The program's own lines start with its title.
const std::string kPrefix = std::string(PELLORN_TITLE) + ": ";

using namespace rt::reg;

const std::string kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";

// What one Query gives back. When the key cannot be opened, type stays 0 and bytes stays empty, so
// a test of a failure looks at status.
struct Read {
  Status status;
  std::uint32_t type = 0;
  std::string bytes;
};

// Opens the key below HKEY_LOCAL_MACHINE, reads one value and closes the key again, so a test that
// goes through here leaves no handle for TearDown to complain of. `room` is the buffer size
// offered to QueryValue. A key that does not open and a value that is not there both come back
// through status, which does not tell which of the two was missing.
Read Query(const std::string& key, const std::string& value, std::uint32_t room = 1024) {
  Key handle = 0;
  Status status = OpenKey(kLocalMachine, key, 0, kRead, handle);
  if (status != kSuccess) return {status, 0, {}};
  std::string buffer(room, '\0');
  // size goes in as the room on offer and comes back as the length of the data.
  std::uint32_t type = 0, size = room;
  status = QueryValue(handle, value, type, reinterpret_cast<std::uint8_t*>(buffer.data()), size);
  CloseKey(handle);
  // The terminator counts as data and is kept: "default" reads as 8 bytes. The cap keeps the
  // result within the buffer if the reported length is larger than the room.
  return {status, type, buffer.substr(0, std::min(size, room))};
}

// The hive, the code page and the open handles belong to the whole process, so one test's leavings
// would be seen by the next. Tests that touch them use this fixture, which puts them back
// afterwards.
class Registry : public testing::Test {
 protected:
  // Runs after a failed ASSERT too. The handle count is checked before anything is reset, so a
  // leak is reported in the test that made it. Tests that set no code page expect bytes of 1252,
  // such as E8 for the accented letter in "Syst\xE8me", and so depend on the last line here.
  void TearDown() override {
    EXPECT_EQ(rt::host::OpenKeyCount(), 0u) << "a key was left open";
    rt::host::LoadHiveText(kHeader, "empty");
    rt::host::SetAnsiCodePage(1252);
  }
};

TEST_F(Registry, ReadsEveryKindOfValueInTheExportFormat) {
  // One key holds a value of each kind, so a mistake in one line would disturb those after it. The
  // Bytes line ends in a backslash and goes on in the next one, whose leading blanks do not count.
  // Gone is set and then deleted by "=-" within the same file.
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
  // Key and value names are given here in another case than in the file, and must still match.
  const Read text = Query("software\\TEST", "text");
  EXPECT_EQ(text.type, kSz);
  EXPECT_EQ(text.bytes, std::string("a \"quoted\" \\ path\0", 18));
  const Read number = Query("SOFTWARE\\Test", "Number");
  EXPECT_EQ(number.type, kDword);
  // A dword is written with its high digits first and read as four little-endian bytes: 0001e240
  // becomes 40 e2 01 00.
  EXPECT_EQ(number.bytes, std::string("\x40\xe2\x01\x00", 4));
  EXPECT_EQ(Query("SOFTWARE\\Test", "Bytes").bytes, "\x01\x02\x03\xff");
  const Read expand = Query("SOFTWARE\\Test", "Expand");
  EXPECT_EQ(expand.type, kExpandSz);
  // In this format hex(2) holds UTF-16, low byte first: 25,00,41,00,00,00 is '%', 'A' and a
  // terminator. Six bytes in the file are therefore three when read.
  EXPECT_EQ(expand.bytes, std::string("%A\0", 3)) << "text types arrive in the ANSI code page";
  EXPECT_EQ(Query("SOFTWARE\\Test", "Bare").bytes, "hi") << "no terminator was stored";
  EXPECT_EQ(Query("SOFTWARE\\Test", "Empty").bytes, "");
  EXPECT_EQ(Query("SOFTWARE\\Test", "Gone").status, kFileNotFound);
  EXPECT_EQ(Query("SOFTWARE\\Other", "Text").status, kFileNotFound);
  EXPECT_EQ(Query("SOFTWARE", "Text").status, kFileNotFound) << "a parent key exists without values";
}

TEST_F(Registry, DataLargerThanTheBufferGiveMoreData) {
  rt::host::LoadHiveText(kHeader + "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"abcd\"\n", "fixture.reg");
  // "abcd" needs five bytes with its terminator. Room for five is just enough; with four the
  // letters alone would fit, and the read must still report kMoreData.
  EXPECT_EQ(Query("K", "V", 5).status, kSuccess);
  EXPECT_EQ(Query("K", "V", 4).status, kMoreData);
}

TEST_F(Registry, AReadOnlyKeyRefusesWriteAccessOnly) {
  // The ;!read-only mark stands directly below the key header it applies to; anywhere else the
  // file is refused.
  rt::host::LoadHiveText(kHeader + "[HKEY_LOCAL_MACHINE\\Locked]\n;!read-only\n\"V\"=\"x\"\n", "fixture.reg");
  Key key = 0;
  // The mask asks for write access, which the mark denies. The same key opens with kRead two lines
  // on, so it is the access that is refused and not the key.
  EXPECT_EQ(OpenKey(kLocalMachine, "Locked", 0, 0x2003F, key), kAccessDenied);
  EXPECT_EQ(key, 0) << "a failed open leaves the handle as it was";
  ASSERT_EQ(OpenKey(kLocalMachine, "Locked", 0, kRead, key), kSuccess);
  // One handle after two attempts: the refused open must not have been counted.
  EXPECT_EQ(rt::host::OpenKeyCount(), 1u);
  EXPECT_EQ(CloseKey(key), kSuccess);
  // The first close makes the handle invalid but leaves the number in `key`, so the second close
  // passes the same number and must be told that it is no longer open.
  EXPECT_EQ(CloseKey(key), kInvalidHandle) << "closed twice";
}

TEST_F(Registry, ScopedKeyClosesWhenItGoes) {
  rt::host::LoadHiveText(kHeader + "[HKEY_LOCAL_MACHINE\\K]\n", "fixture.reg");
  {
    // The inner block ends the life of both objects before the test does. TearDown then finds no
    // open key, which is what shows that the destructor closed it.
    ScopedKey key;
    ASSERT_EQ(key.Open(kLocalMachine, "K", kRead), kSuccess);
    // The move hands over the handle and leaves 0 behind. Were both to keep it, the key would be
    // closed twice.
    ScopedKey moved = std::move(key);
    EXPECT_EQ(key.get(), 0);
    EXPECT_EQ(moved.Open(kLocalMachine, "Missing", kRead), kFileNotFound);
    EXPECT_NE(moved.get(), 0) << "a failed open keeps the key it had";
    EXPECT_EQ(rt::host::OpenKeyCount(), 1u);
  }
}

// Names arrive in the ANSI code page. They are converted before they are split
// on '\\', and compare without regard to case by the rule file names use.
TEST_F(Registry, NamesMatchWithoutRegardToCaseInTheirCodePage) {
  // One row: a hive with a single key and value, and the names used to look them up. The hive is
  // UTF-8 while the names are in codePage, so a match needs both brought to a common form.
  struct Case {
    const char* what;
    unsigned codePage;
    std::string hive;  // UTF-8: a key header, then a value line
    std::string key;   // ANSI, below HKEY_LOCAL_MACHINE
    std::string value;
    bool found;
  };
  const std::string cafe = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Caf\xC3\xA9]\n\"Pr\xC3\xA9nom\"=\"x\"\n";
  // Under 932 the bytes 95 5C are one character, which the hive spells E8 A1 A8. The second byte
  // equals '\\', so splitting the path before converting it would cut that character in two and
  // look for a key that does not exist. The row with \Sub adds a real separator right after it,
  // which must still split.
  const Case cases[] = {
      {"as written", 1252, cafe, "SOFTWARE\\Caf\xE9", "Pr\xE9nom", true},
      {"upper case outside ASCII", 1252, cafe, "SOFTWARE\\CAF\xC9", "PR\xC9NOM", true},
      {"the file's own case differs", 1252, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\CAF\xC3\x89]\n\"PR\xC3\x89NOM\"=\"x\"\n",
       "software\\caf\xE9", "pr\xE9nom", true},
      {"accents count", 1252, cafe, "SOFTWARE\\Cafe", "Pr\xE9nom", false},
      {"Cyrillic", 1251, "[HKEY_LOCAL_MACHINE\\\xD0\xA1\xD0\xB8\xD1\x81\xD1\x82\xD0\xB5\xD0\xBC\xD0\xB0]\n\"\xD0\xB8\"=\"x\"\n",
       "\xD1\xc8\xd1\xd2\xc5\xcc\xc0", "\xc8", true},
      {"a trail byte 0x5C is no separator", 932, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\\xE8\xA1\xA8]\n\"\xE8\xA1\xA8\"=\"x\"\n",
       "SOFTWARE\\\x95\x5C", "\x95\x5C", true},
      {"and splits nothing in a longer path", 932,
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\\xE8\xA1\xA8\\Sub]\n\"V\"=\"x\"\n", "software\\\x95\x5C\\SUB", "v", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set for each row before Query runs, since the same bytes name other letters in another code
    // page.
    rt::host::SetAnsiCodePage(c.codePage);
    rt::host::LoadHiveText(kHeader + c.hive, "fixture.reg");
    EXPECT_EQ(Query(c.key, c.value).status, c.found ? kSuccess : kFileNotFound);
  }
}

// REGEDIT4 files are in the ANSI code page, the bytes of their hex(1),
// hex(2) and hex(7) text values too; the header may follow blank lines.
TEST_F(Registry, Regedit4TextIsInTheAnsiCodePage) {
  // One row: the value line of a REGEDIT4 file and what reading it back must give. The expected
  // bytes are in the same code page as the file.
  struct Case {
    const char* what;
    unsigned codePage;
    std::string file;  // after "[HKEY_LOCAL_MACHINE\\K]"
    std::uint32_t type;
    std::string bytes;  // the value V as read, in the code page
  };
  // Here a text value's hex list has one byte per character of a single-byte page, where the newer
  // format has two. Read as UTF-16, the five bytes of the hex(2) row would not even make whole
  // characters. The hex(7) row keeps its inner terminator and the one that ends the list; the
  // binary row must pass through with no conversion at all.
  const Case cases[] = {
      {"quoted text", 1252, "\"V\"=\"Syst\xE8me\"\n", kSz, std::string("Syst\xE8me\0", 8)},
      {"hex(1)", 1252, "\"V\"=hex(1):53,79,73,74,e8,6d,65,00\n", kSz, std::string("Syst\xE8me\0", 8)},
      {"hex(2)", 1252, "\"V\"=hex(2):25,41,25,e8,00\n", kExpandSz, std::string("%A%\xE8\0", 5)},
      {"hex(7)", 1252, "\"V\"=hex(7):61,00,e8,00,00\n", kMultiSz, std::string("a\0\xE8\0\0", 5)},
      {"hex(1) under 932", 932, "\"V\"=hex(1):95,5c,00\n", kSz, std::string("\x95\x5C\0", 3)},
      {"binary stays bytes", 1252, "\"V\"=hex:e8,00\n", kBinary, std::string("\xE8\0", 2)},
  };
  for (const Case& c : cases) {
    // Each row runs twice, the second time with two blank lines of different endings before the
    // header.
    for (const std::string& before : {std::string(), std::string("\r\n\n")}) {
      SCOPED_TRACE(std::string(c.what) + (before.empty() ? "" : ", after blank lines"));
      // The page must be in force before the load, because the file's text is in it. Query then
      // reads the value back in that same page.
      rt::host::SetAnsiCodePage(c.codePage);
      rt::host::LoadHiveText(before + "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n" + c.file, "old.reg");
      const Read read = Query("K", "V");
      EXPECT_EQ(read.type, c.type);
      EXPECT_EQ(read.bytes, c.bytes);
    }
  }
}

TEST_F(Registry, ReadsUtf16AndRegedit4Files) {
  TempDir dir;
  const std::string text = kHeader + "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"Syst\xC3\xA8me\"\n";
  std::string utf16 = "\xFF\xFE";
  // Builds the file by hand: the mark FF FE, then each unit with its low byte first, so 'S' is
  // written 53 00 and U+00E8 is written E8 00.
  for (char16_t c : rt::FromUtf8(text)) utf16 += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  rt::host::LoadHiveFile(dir.Write("utf16.reg", utf16).string());
  EXPECT_EQ(Query("K", "V").bytes, std::string("Syst\xE8me\0", 8));
  // The same text in the older format, now with the single byte E8. Both files must give the same
  // eight bytes under code page 1252.
  rt::host::LoadHiveFile(dir.Write("old.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"Syst\xE8me\"\n").string());
  EXPECT_EQ(Query("K", "V").bytes, std::string("Syst\xE8me\0", 8));
}

TEST_F(Registry, MalformedFilesAreRefusedWithTheirNameAndLine) {
  // A hive text that must be refused, and how its message must begin.
  struct Case {
    std::string text;
    std::string message;
  };
  // Files that begin with kHeader have their first own line at 3. A text that is empty or all
  // blank lines has no line to blame, so its message gives none. In "hex:1,zz" the message names
  // zz, so the single digit before it is accepted. The dword has nine digits, more than 32 bits
  // hold. The last two rows show that a value, and even a blank line, between a key header and
  // ;!read-only is too much.
  const Case cases[] = {
      {"", "bad.reg: empty file"},
      {"\n\n", "bad.reg: empty file"},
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
      {kHeader + "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"x\"\n;!read-only\n", "bad.reg:5: ;!read-only must stand"},
      {kHeader + "[HKEY_LOCAL_MACHINE\\K]\n\n;!read-only\n", "bad.reg:5: ;!read-only must stand"},
  };
  // Loaded first so that there is something to lose: if a refused file had changed the registry
  // before its error was found, this value would be gone at the end.
  rt::host::LoadHiveText(kHeader + "[HKEY_LOCAL_MACHINE\\Kept]\n\"V\"=\"x\"\n", "good.reg");
  for (const Case& c : cases) {
    const auto message = HiveErrorOf([&] { rt::host::LoadHiveText(c.text, "bad.reg"); });
    // Stops the test here if the file was accepted, since the next line reads the message.
    ASSERT_TRUE(message) << "accepted: " << c.text;
    // rfind from position 0 can match at the very start or not at all, so this compares the
    // beginning of the message and leaves its ending free.
    EXPECT_EQ(message->rfind(c.message, 0), 0u) << *message;
  }
  EXPECT_EQ(Query("Kept", "V").status, kSuccess) << "a refused file leaves the registry as it was";
  EXPECT_TRUE(HiveErrorOf([] { rt::host::LoadHiveFile("/nonexistent/hive.reg"); }));
}

TEST_F(Registry, AFileThatCannotBeReadSaysWhyWithNoLine) {
  TempDir dir;
  const std::string missing = (dir.path() / "missing.reg").string();
  const std::string folder = (dir.path() / "folder.reg").string();
  std::filesystem::create_directory(folder);
  // These messages are compared whole, so a ":1" after the file name would fail. There is no line
  // to name when no text was read.
  for (const auto& [file, message] : {std::pair{missing, missing + ": No such file or directory"},
                                      std::pair{folder, folder + ": Is a directory"}}) {
    // A load that raised nothing gives an empty optional, which equals no message, so that fails
    // here as well.
    EXPECT_EQ(HiveErrorOf([&] { rt::host::LoadHiveFile(file); }), message);
  }
}

// Runs the program with `environment` and no way to a display; its exit
// status and what it wrote to stderr.
struct Outcome {
  // The exit status of the shell's command line, or -1 when the shell did not exit normally.
  int status;
  std::string stderrText;
};

// Builds a shell command with `environment` in front of the program's path. That text can
// therefore be more than assignments: a ulimit joined by &&, or a command such as timeout that
// runs the program in turn. Paths are put in single quotes, which a quote inside a path would
// break.
Outcome RunProgram(const std::string& environment) {
  TempDir dir;
  const auto err = dir.path() / "err";
  // std::system waits for the command to end, so the file with stderr is complete when it is read
  // below.
  const int status = std::system((environment + " '" PELLORN_BINARY "' 2>'" + err.string() + "'").c_str());
  std::ifstream in(err);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, {std::istreambuf_iterator<char>(in), {}}};
}

TEST(ProgramStart, ABrokenHiveStopsTheProgramWithOneLine) {
  TempDir dir;
  const auto hive = dir.Write("broken.reg", kHeader + "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=hex:zz\n");
  // DISPLAY is empty as well, which alone would end the program with status 1. Status 2 and the
  // hive's message show that the hive is loaded before the display is looked for.
  const Outcome outcome = RunProgram("PELLORN_REGISTRY='" + hive.string() + "' DISPLAY=");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.stderrText, kPrefix + "registry hive " + hive.string() + ":4: bad byte \"zz\" in a hex list\n");
}

TEST(ProgramStart, AHiveThatCannotBeReadStopsTheProgramSayingWhy) {
  TempDir dir;
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);  // others may look inside
  // A valid hive apart from its permissions, so nothing but the refusal to open it can stop the
  // program.
  const auto locked = dir.Write("locked.reg", kHeader);
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  std::filesystem::create_directory(dir.path() / "folder.reg");
  const auto fifo = dir.path() / "fifo.reg";  // with no writer, opening it to read would wait
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto huge = dir.Write("huge.reg", "");
  // One byte over the limit, the smallest size that must be refused.
  std::filesystem::resize_file(huge, rt::host::kMaxHiveFileSize + 1);  // sparse: no time or room to make
  // Root reads any file; the locked one is tried as an unprivileged user.
  const std::string unprivileged = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  // `prefix` goes between the assignments and the program, so it is either empty or a command,
  // with a trailing space, that runs the program with the environment it was given.
  struct Case {
    std::string file;
    std::string prefix;
    std::string reason;
  };
  // The FIFO and /dev/zero would never come to an end if read, so they must be turned down for
  // their kind. Should the program wait on the FIFO after all, timeout ends it with a status of
  // its own, 124, and the check for 2 fails.
  const Case cases[] = {
      {(dir.path() / "missing.reg").string(), "", "No such file or directory"},
      {(dir.path() / "folder.reg").string(), "", "Is a directory"},
      {locked.string(), unprivileged, "Permission denied"},
      {fifo.string(), "timeout 30 ", "not a regular file but a FIFO"},  // ends, rather than hang the test
      {"/dev/zero", "", "not a regular file but a character device"},
      {huge.string(), "", "larger than 1 GiB, the most a hive file may hold"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunProgram("PELLORN_REGISTRY='" + c.file + "' DISPLAY= " + c.prefix);
    EXPECT_EQ(outcome.status, 2) << c.file;
    EXPECT_EQ(outcome.stderrText, kPrefix + "registry hive " + c.file + ": " + c.reason + "\n");
  }
}

TEST(ProgramStart, RunningOutOfMemoryWhileLoadingTheHiveStopsTheProgramWithOneLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "under AddressSanitizer a failed allocation is the sanitizer's own report, and a limit on "
                  "address space stops the sanitizer itself";
#endif
  TempDir dir;
  const auto hive = dir.Write("large.reg", "");
  // Half of 1 GiB is 512 MiB, which the size check lets through, so the failure must come from
  // allocating memory.
  std::filesystem::resize_file(hive, rt::host::kMaxHiveFileSize / 2);  // within the limit, sparse
  // ulimit -v counts in KiB: 262144 is 256 MiB, half the size of the file. It holds for the shell
  // that runs the command and what it starts, not for the test itself.
  const Outcome outcome = RunProgram("ulimit -v 262144 && PELLORN_REGISTRY='" + hive.string() + "' DISPLAY=");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.stderrText, kPrefix + "registry hive " + hive.string() + ": out of memory\n");
}

TEST(ProgramStart, NoDisplayGivesOneClearLineAndAFailureStatus) {
  struct Case {
    std::string environment;
    std::string message;
  };
  // Unset and empty are different states of the variable but get the same message. The third names
  // a display that cannot be opened, and the message quotes it. All three end with status 1, where
  // a bad hive ends with 2.
  const Case cases[] = {
      {"env -u DISPLAY", kPrefix + "DISPLAY is not set; set it to a running X server.\n"},
      {"DISPLAY=", kPrefix + "DISPLAY is not set; set it to a running X server.\n"},
      {"DISPLAY=:99999", kPrefix + "cannot open the X display \":99999\"; set DISPLAY to a running X server.\n"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunProgram(c.environment);
    EXPECT_EQ(outcome.status, 1) << c.environment;
    EXPECT_EQ(outcome.stderrText, c.message) << c.environment;
  }
}

}  // namespace
