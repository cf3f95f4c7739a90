// The hive file's bounds: Windows' limits on keys, deletions at linear cost,
// messages that show the file's bytes safely, and only regular files of a
// bounded size read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include "hive.h"
#include "hive_error.h"
#include "hive_file.h"
#include "rt/registry.h"
#include "tempdir.h"

namespace {

using namespace rt::reg;

const std::string kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";

// The value's status and bytes, as GetKeyValue's calls would see them.
std::pair<Status, std::string> Query(const std::string& key, const std::string& value) {
  ScopedKey handle;
  if (const Status status = handle.Open(kLocalMachine, key, kRead); status != kSuccess) return {status, {}};
  std::string buffer(64, '\0');
  std::uint32_t type = 0, size = 64;
  const Status status = QueryValue(handle.get(), value, type, reinterpret_cast<std::uint8_t*>(buffer.data()), size);
  return {status, status == kSuccess ? buffer.substr(0, size) : ""};
}

// `text` `times` over.
std::string Repeat(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// `levels` key names, joined by '\'.
std::string PathOf(const std::string& name, std::size_t levels) { return name + Repeat("\\" + name, levels - 1); }

class HiveFile : public testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(rt::host::OpenKeyCount(), 0u) << "a key was left open";
    rt::host::LoadHiveText(kHeader, "empty");
  }
};

// Windows keeps a key at most 512 levels below its root, each name at most
// 255 characters. A key at those limits is read; one past them is refused
// at its line, whatever it asks for and however far past it goes.
TEST_F(HiveFile, KeysAtWindowsLimitsAreReadAndKeysPastThemRefused) {
  const std::string deepest = PathOf(std::string(255, 'N'), 512);  // 131 KB in one header
  const std::string e255 = Repeat("\xC3\xA9", 255);  // 255 characters, 510 bytes
  rt::host::LoadHiveText(kHeader + "[HKEY_LOCAL_MACHINE\\" + deepest + "]\n\"V\"=\"deep\"\n" +
                             "[HKEY_LOCAL_MACHINE\\" + e255 + "]\n\"V\"=\"accents\"\n",
                         "limits.reg");
  EXPECT_EQ(Query(deepest, "V"), std::pair(kSuccess, std::string("deep\0", 5)));
  ScopedKey parent;
  EXPECT_EQ(parent.Open(kLocalMachine, PathOf(std::string(255, 'n'), 511), kRead), kSuccess) << "its parents exist";
  EXPECT_EQ(Query(PathOf(std::string(255, 'n'), 511), "V").first, kFileNotFound) << "and hold no values";
  parent.Close();
  EXPECT_EQ(Query(std::string(255, '\xE9'), "V"), std::pair(kSuccess, std::string("accents\0", 8)))
      << "a name's limit counts characters, not bytes";

  struct Case {
    const char* what;
    std::string header;
    std::string message;
  };
  const std::string tooDeep = "limits.reg:3: a key more than 512 levels below its root";
  const Case cases[] = {
      {"513 levels", "[HKEY_LOCAL_MACHINE\\" + PathOf("K", 513) + "]", tooDeep},
      {"16,000 levels, 144 KB", "[HKEY_LOCAL_MACHINE\\" + PathOf("L0000000", 16000) + "]", tooDeep},
      {"deleting past the limit", "[-HKEY_LOCAL_MACHINE\\" + PathOf("K", 513) + "]", tooDeep},
      {"a name of 256 characters", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\" + std::string(256, 'N') + "]",
       "limits.reg:3: a key name longer than 255 characters: \"" + std::string(40, 'N') + "...\""},
      {"256 characters in 512 bytes", "[HKEY_LOCAL_MACHINE\\" + e255 + "\xC3\xA9]",
       "limits.reg:3: a key name longer than 255 characters: \"" + e255.substr(0, 80) + "...\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HiveErrorOf([&] { rt::host::LoadHiveText(kHeader + c.header + "\n", "limits.reg"); }), c.message);
  }
  EXPECT_EQ(Query(deepest, "V").first, kSuccess) << "a refused file leaves the hive as it was";
}

// [-key] removes the key with every key below it, and nothing else.
TEST_F(HiveFile, DeletingAKeyRemovesItAndTheKeysBelowItOnly) {
  rt::host::LoadHiveText(kHeader +
                             "[HKEY_LOCAL_MACHINE\\A\\B\\C]\n\"V\"=\"c\"\n"
                             "[HKEY_LOCAL_MACHINE\\A]\n\"V\"=\"a\"\n"
                             "[HKEY_LOCAL_MACHINE\\AB]\n\"V\"=\"ab\"\n"
                             "[HKEY_LOCAL_MACHINE\\A B]\n\"V\"=\"a b\"\n"
                             "[HKEY_LOCAL_MACHINE\\X\\A]\n\"V\"=\"xa\"\n"
                             "[HKEY_CURRENT_USER\\A]\n\"V\"=\"user\"\n"
                             "[HKEY_USERS\\U]\n\"V\"=\"u\"\n"
                             "[-HKEY_LOCAL_MACHINE\\a]\n"             // without regard to case
                             "[-HKEY_LOCAL_MACHINE\\Missing\\Key]\n"  // nothing to remove
                             "[HKEY_LOCAL_MACHINE\\A\\New]\n\"V\"=\"new\"\n"
                             "[-HKEY_USERS]\n",
                         "deletions.reg");
  struct Case {
    const char* key;
    Status status;
  };
  for (const Case& c : {Case{"A\\B\\C", kFileNotFound}, Case{"A\\B", kFileNotFound}, Case{"A\\New", kSuccess},
                        Case{"AB", kSuccess}, Case{"A B", kSuccess}, Case{"X\\A", kSuccess}}) {
    EXPECT_EQ(Query(c.key, "V").first, c.status) << c.key;
  }
  EXPECT_EQ(Query("A", "V").first, kFileNotFound) << "made again, without its old values";
  ScopedKey user;
  ASSERT_EQ(user.Open(kCurrentUser, "A", kRead), kSuccess) << "another root's key of the same name stays";
  EXPECT_EQ(user.Open(kUsers, "U", kRead), kFileNotFound) << "a deleted root loses its keys";
}

// 10,000 keys, then nearly as many deletions, each of which costs a lookup
// per level rather than a pass over every key.
TEST_F(HiveFile, ManyDeletionsLeaveExactlyTheKeysNotDeleted) {
  constexpr int kKeys = 10000;
  std::string text = kHeader;
  const auto name = [](int i) { return "SOFTWARE\\Test\\Key" + std::to_string(i); };
  for (int i = 0; i < kKeys; ++i) text += "[HKEY_LOCAL_MACHINE\\" + name(i) + "]\n\"V\"=dword:1\n";
  for (int i = 0; i < kKeys; ++i)
    if (i % 1000 != 7) text += "[-HKEY_LOCAL_MACHINE\\" + name(i) + "]\n";
  rt::host::LoadHiveText(text, "deletions.reg");
  for (int i : {0, 6, 7, 8, 1007, 5007, 9999})
    EXPECT_EQ(Query(name(i), "V").first, i % 1000 == 7 ? kSuccess : kFileNotFound) << i;
}

// What a message shows of the file (and of its name) has its control
// characters escaped and is cut short, so it is one short line that cannot
// act on a terminal.
TEST_F(HiveFile, MessagesEscapeControlCharactersAndCutLongExcerpts) {
  const std::string key = "[HKEY_LOCAL_MACHINE\\K]\n";
  struct Case {
    const char* what;
    std::string name;
    std::string text;  // after the header
    std::string message;
  };
  const Case cases[] = {
      {"an escape sequence that sets the title", "bad.reg", "[HKEY_\x1B]0;owned\x07\\K]\n",
       "bad.reg:3: unknown root key \"HKEY_\\x1b]0;owned\\x07\""},
      {"one that clears the screen, in value data", "bad.reg", key + "\"V\"=\x1B[2J\x1B[H\n",
       "bad.reg:4: unknown value data \"\\x1b[2J\\x1b[H\""},
      {"DEL and a carriage return", "bad.reg", key + "\"V\"=x\x7F\ry\n",
       "bad.reg:4: unknown value data \"x\\x7f\\x0dy\""},
      {"a C1 control in UTF-8 (CSI)", "bad.reg", key + "\"V\"=\xC2\x9B" "2J\n",
       "bad.reg:4: unknown value data \"\\x9b2J\""},
      {"bytes that are no UTF-8", "bad.reg", key + "\"V\"=\x9B" "2J caf\xE9 \xE0\x80\x80\n",
       "bad.reg:4: unknown value data \"\\x9b2J caf\\xe9 \\xe0\\x80\\x80\""},
      {"a 1 MB bad byte", "bad.reg", key + "\"V\"=hex:" + std::string(1 << 20, 'z') + "\n",
       "bad.reg:4: bad byte \"" + std::string(40, 'z') + "...\" in a hex list"},
      {"a long header of control characters", "bad.reg", "[HKEY_LOCAL_MACHINE\\" + std::string(300, '\x1B') + "]\n",
       "bad.reg:3: a key name longer than 255 characters: \"" + Repeat("\\x1b", 40) + "...\""},
      {"a cut keeps whole characters", "bad.reg", key + "\"V\"=" + Repeat("\xC3\xA9", 50) + "\n",
       "bad.reg:4: unknown value data \"" + Repeat("\xC3\xA9", 40) + "...\""},
      {"text outside ASCII as it stands", "bad.reg", "[HKEY_\xD0\xA1\xD0\xB8\\K]\n",
       "bad.reg:3: unknown root key \"HKEY_\xD0\xA1\xD0\xB8\""},
      {"a control character in the file's name", "evil\x1B]2;x\x07.reg", "[HKEY_NOWHERE]\n",
       "evil\\x1b]2;x\\x07.reg:3: unknown root key \"HKEY_NOWHERE\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto message = HiveErrorOf([&] { rt::host::LoadHiveText(kHeader + c.text, c.name); });
    EXPECT_EQ(message, c.message);
  }
}

// Only a regular file is read, of at most 1 GiB; anything else is refused
// unread, at once.
TEST_F(HiveFile, OnlyARegularFileOfBoundedSizeIsRead) {
  TempDir dir;
  const auto fifo = dir.path() / "fifo.reg";  // no writer: opening it to read would wait for one
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto huge = dir.Write("huge.reg", "");
  std::filesystem::resize_file(huge, rt::host::kMaxHiveFileSize + 1);  // sparse
  struct Case {
    std::string file;
    std::string reason;
  };
  const Case cases[] = {
      {fifo.string(), "not a regular file but a FIFO"},
      {"/dev/zero", "not a regular file but a character device"},
      {"/dev/null", "not a regular file but a character device"},
      {huge.string(), "larger than 1 GiB, the most a hive file may hold"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HiveErrorOf([&] { rt::host::LoadHiveFile(c.file); }), c.file + ": " + c.reason);
  }
  const auto link = dir.path() / "link.reg";
  std::filesystem::create_symlink(dir.Write("target.reg", kHeader + "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"x\"\n"), link);
  EXPECT_EQ(HiveErrorOf([&] { rt::host::LoadHiveFile(link.string()); }), std::nullopt) << "a link to a file is read";
  EXPECT_EQ(Query("K", "V").first, kSuccess);
}

}  // namespace
