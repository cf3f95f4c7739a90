// The registry, program start, file search and text conversion through the
// Windows layer on the stand-in Win32: frmAbout::GetKeyValue from the host
// tests' own cases, and frmAbout::StartSysInfo.
#include <gtest/gtest.h>

#include <algorithm>

#include "about/frmabout.h"
#include "app/identity.h"
#include "getkeyvalue_cases.h"
#include "hive.h"
#include "names.h"
#include "rt/error.h"
#include "rt/program.h"
#include "rt/registry.h"
#include "rt/shell.h"
#include "standin.h"

namespace {

// The keys and values these tests read, each under HKEY_LOCAL_MACHINE.
struct Copied {
  std::u16string key;
  std::u16string value;
};
const Copied kCopied[] = {{u"SOFTWARE\\Test", u"V"},
                          {u"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", u"PATH"},
                          {u"SOFTWARE\\Microsoft\\Shared Tools Location", u"MSINFO"}};

// Builds the parsed hive's form of a key path: the folded root name first, then one folded part
// for each piece between backslashes.
rt::host::KeyPath PathOf(std::u16string_view key) {
  rt::host::KeyPath path{rt::host::FoldCase(u"HKEY_LOCAL_MACHINE")};
  // For SOFTWARE\Test, 13 characters long, the first part ends at 8, the second runs from 9 to 13,
  // and at becomes 14, which ends the loop. At the last part find gives npos, which min cuts down
  // to the size.
  for (std::size_t at = 0; at <= key.size();) {
    const std::size_t end = std::min(key.find(u'\\', at), key.size());
    path.push_back(rt::host::FoldCase(key.substr(at, end - at)));
    at = end + 1;
  }
  return path;
}

// The stand-in's registry made from .reg text, read by the host's parser:
// text values arrive in UTF-16LE, as Windows keeps them. What the parser
// made of the keys and values above is copied, read-only marks included.
void LoadRegistry(const std::string& regText) {
  rt::host::LoadHiveText(regText, "fixture.reg");
  const rt::host::Hive& hive = rt::host::LoadedHive();
  const auto root = reinterpret_cast<HKEY>(rt::reg::kLocalMachine);
  for (const Copied& c : kCopied) {
    const auto key = hive.Find(PathOf(c.key));
    if (!key) continue;
    // The key is added even if the value is not in the text, which keeps a key without its value
    // distinct from a missing key.
    standin::AddKey(root, c.key, hive.IsReadOnly(*key));
    if (const auto value = hive.Value(*key, rt::host::FoldCase(c.value)))
      standin::SetValue(root, c.key, c.value, value->type, std::string(value->data));
  }
}

class Services : public testing::Test {
 protected:
  void SetUp() override { standin::Reset(); }
  // GoogleTest runs this after the test body, so keys and handles held by the body's locals must
  // already have been closed by their destructors.
  void TearDown() override {
    EXPECT_EQ(standin::OpenKeyCount(), 0) << "a key was left open";
    EXPECT_EQ(standin::OpenKernelHandles(), 0) << "a handle was left open";
    EXPECT_EQ(standin::BadReleases(), 0);
  }
  // Built with the fixture, before SetUp, and destroyed after TearDown, so it outlives whatever
  // the test body does.
  rt::Program program{app::Info()};
};

struct InCodePage {
  Case c;
  UINT codePage;
};
// GoogleTest finds this by argument lookup and names the case and its code page in a failure,
// where it would otherwise dump the parameter's bytes.
void PrintTo(const InCodePage& p, std::ostream* out) { *out << p.c.name << " in " << p.codePage; }

// The host's cases in 1252, and again under a UTF-8 ANSI code page; the
// stand-in has no multi-byte code page of another kind.
std::vector<InCodePage> Cases() {
  std::vector<InCodePage> cases;
  // Cases for another code page are skipped; one for 1252 gives two parameters, the same registry
  // text and expected result under 1252 and under UTF-8.
  for (const Case& c : kCases)
    if (c.codePage == 1252)
      for (UINT codePage : {1252u, static_cast<UINT>(CP_UTF8)}) cases.push_back({c, codePage});
  return cases;
}

class GetKeyValueOnWindows : public Services, public testing::WithParamInterface<InCodePage> {};

TEST_P(GetKeyValueOnWindows, ReadsTheValueAsText) {
  const Case& c = GetParam().c;
  // Set before the read, because the value is stored in UTF-16 and the code page in force decides
  // the bytes it becomes on its way to the result.
  standin::Settings().ansiCodePage = GetParam().codePage;
  // kHeader ends with the section of SOFTWARE\Test, so the case's line becomes a value of that
  // key.
  LoadRegistry(kHeader + c.value + "\n");
  std::int32_t root = static_cast<std::int32_t>(rt::reg::kLocalMachine);
  // The result starts with text of its own, so that a call which leaves it untouched does not pass
  // for one that empties it.
  rt::Text key = u"SOFTWARE\\Test", value = u"V", result = u"caller's";
  const bool longUtf8 = GetParam().codePage == CP_UTF8 && c.expected == u"Système";
  EXPECT_EQ(rt::Instance<frmAbout>().GetKeyValue(root, key, value, result), c.read) << longUtf8;
  EXPECT_EQ(result, c.expected);
}

// Test names must be unique within the suite: the 1252 run keeps the case's plain name and the
// UTF-8 run gets the suffix Utf8.
INSTANTIATE_TEST_SUITE_P(Values, GetKeyValueOnWindows, testing::ValuesIn(Cases()), [](const auto& info) {
  return std::string(info.param.c.name) + (info.param.codePage == CP_UTF8 ? "Utf8" : "");
});

TEST_F(Services, AKeyTheUserMayOnlyReadIsReadAndAMissingOneEmptiesKeyVal) {
  LoadRegistry(kHeader + ";!read-only\n\"V\"=\"readable\"\n");
  std::int32_t root = static_cast<std::int32_t>(rt::reg::kLocalMachine);
  // Key and value are spelled in another case than the stored ones, so this read also shows that
  // names match without regard to case.
  rt::Text key = u"software\\TEST", value = u"v", result;
  EXPECT_TRUE(rt::Instance<frmAbout>().GetKeyValue(root, key, value, result));
  EXPECT_EQ(result, u"readable");
  key = u"SOFTWARE\\Missing";
  // Filled again before the failing call; otherwise the text left from the read above could not be
  // told from a fresh result.
  result = u"caller's";
  EXPECT_FALSE(rt::Instance<frmAbout>().GetKeyValue(root, key, value, result));
  EXPECT_EQ(result, u"");
}

TEST_F(Services, TheRegistrysInOutSizeAndMoreData) {
  LoadRegistry(kHeader + "\"V\"=\"hello\"\n");
  // Closes its key when the body ends, before TearDown counts the open ones.
  rt::reg::ScopedKey key;
  ASSERT_EQ(key.Open(rt::reg::kLocalMachine, "SOFTWARE\\Test", rt::reg::kRead), rt::reg::kSuccess);
  std::uint8_t buffer[16];
  // The text hello takes 5 bytes and its terminator a sixth. Sizes 16 and 6 hold it and come back
  // as 6; size 5 is one too small, so the status is kMoreData and the size returned is the 6
  // needed.
  for (const auto& [given, status, size] : {std::tuple{16u, rt::reg::kSuccess, 6u}, std::tuple{6u, rt::reg::kSuccess, 6u},
                                            std::tuple{5u, rt::reg::kMoreData, 6u}}) {
    std::uint32_t type = 0, inOut = given;
    EXPECT_EQ(rt::reg::QueryValue(key.get(), "V", type, buffer, inOut), status) << given;
    EXPECT_EQ(inOut, size) << given;
    EXPECT_EQ(type, rt::reg::kSz);
  }
  // A marker value, so that the failed open further down can be seen to leave the handle as it
  // was.
  rt::reg::Key other = 12345;
  EXPECT_EQ(rt::reg::OpenKey(rt::reg::kLocalMachine, "SOFTWARE\\Test", 0, rt::reg::kRead | rt::reg::kSetValue, other),
            rt::reg::kSuccess);
  // A plain key has no owner to close it, and TearDown would count it as left open.
  rt::reg::CloseKey(other);
  // The last argument marks the key read-only: the same access mask that succeeded on
  // SOFTWARE\Test must now be refused.
  standin::AddKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Locked", true);
  other = 12345;
  EXPECT_EQ(rt::reg::OpenKey(rt::reg::kLocalMachine, "SOFTWARE\\Locked", 0, rt::reg::kRead | rt::reg::kSetValue, other),
            rt::reg::kAccessDenied);
  EXPECT_EQ(other, 12345) << "a failed open changed the result";
}

TEST_F(Services, TextThroughTheAnsiCodePage) {
  struct Conversion {
    UINT codePage;
    rt::Text text;
    std::string ansi;
  };
  const Conversion cases[] = {
      {1252, u"Système", "Syst\xE8me"},
      {1252, u"€", "\x80"},
      {1252, u"\uFF3C", "?"},  // no best fit: a fullwidth backslash is no path separator
      {1252, u"日本", "??"},
      {1252, u"Ã¨", "\xC3\xA8"},  // two characters, not UTF-8's one
      {CP_UTF8, u"Système", "Syst\xC3\xA8me"},
      {CP_UTF8, u"\uFF3C", "\xEF\xBC\xBC"},
      {CP_UTF8, u"日本", "\xE6\x97\xA5\xE6\x9C\xAC"},
  };
  for (const Conversion& c : cases) {
    SCOPED_TRACE(testing::Message() << c.codePage << " " << rt::ToUtf8(c.text));
    standin::Settings().ansiCodePage = c.codePage;
    EXPECT_EQ(rt::ToAnsi(c.text), c.ansi);
    // A question mark stands for a character the code page lacks, so the way back is tested just
    // for text that survived: two question marks cannot become 日本 again.
    if (c.ansi.find('?') == std::string::npos) {
      EXPECT_EQ(rt::FromAnsi(c.ansi), c.text);
    }
  }
  EXPECT_EQ(rt::ToAnsi(u""), "");
  EXPECT_EQ(rt::FromAnsi(""), u"");
}

const std::string kPathKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n";
const std::string kFolderKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\n";
const rt::Text kUnavailable = u"Les informations système ne sont pas disponibles actuellement";

class StartSysInfoOnWindows : public Services {
 protected:
  // StartSysInfo takes no arguments and finds the tool through the registry, so the text given
  // here, put under the file header the parser reads, sets up the whole case.
  void Run(const std::string& reg) {
    LoadRegistry("Windows Registry Editor Version 5.00\n\n" + reg);
    rt::Instance<frmAbout>().StartSysInfo();
  }
  // The ASSERT inside leaves just this helper, not the calling test; it keeps the index below from
  // reaching into an empty list.
  void ExpectStarted(const std::u16string& path) {
    ASSERT_EQ(standin::StartedProcesses().size(), 1u);
    const standin::Started& s = standin::StartedProcesses()[0];
    EXPECT_EQ(s.application, path);
    // The quotes keep a path with spaces one argument for the started program.
    EXPECT_EQ(s.commandLine, u"\"" + path + u"\"");
    EXPECT_FALSE(s.inheritHandles);
    // Windows heeds the show state in the startup data only when this flag is set.
    EXPECT_TRUE(s.startupFlags & STARTF_USESHOWWINDOW);
    EXPECT_EQ(s.showWindow, SW_SHOWNORMAL);
    EXPECT_TRUE(standin::MessageBoxes().empty());
  }
};

TEST_F(StartSysInfoOnWindows, TheFirstLocationStartsItsProgram) {
  standin::AddFile(u"C:\\Tools\\first\\msinfo32.exe");
  // The second location's tool exists as well, so the result shows that the first one is preferred
  // and not merely the one found.
  standin::AddFile(u"C:\\Tools\\second\\MSINFO32.EXE");
  Run(kPathKey + "\"PATH\"=\"C:\\\\Tools\\\\first\\\\msinfo32.exe\"\n" + kFolderKey +
      "\"MSINFO\"=\"C:\\\\Tools\\\\second\"\n");
  ExpectStarted(u"C:\\Tools\\first\\msinfo32.exe");
}

TEST_F(StartSysInfoOnWindows, TheSecondLocationsFolderIsSearchedForTheTool) {
  // The backslashes are doubled once for C++ and once for the .reg text, so the value read is
  // C:\Common Files\MSInfo, without and then with a closing backslash.
  for (const std::string folder : {"C:\\\\Common Files\\\\MSInfo", "C:\\\\Common Files\\\\MSInfo\\\\"}) {
    SCOPED_TRACE(folder);
    // Called by hand because GoogleTest runs it once per test: the second round must not count the
    // first round's process.
    SetUp();
    // A decoy: a folder whose name merely begins with the tool's name must not be taken for it.
    standin::AddFolder(u"C:\\Common Files\\MSInfo\\MSINFO32.EXE.old");
    standin::AddFile(u"C:\\Common Files\\MSInfo\\msinfo32.exe");
    Run(kFolderKey + "\"MSINFO\"=\"" + folder + "\"\n");
    ASSERT_EQ(standin::StartedProcesses().size(), 1u);
    std::u16string started = rt::host::FoldCase(standin::StartedProcesses()[0].application);
    // A folder that ends in a backslash gives two in a row before the file name. One is removed so
    // that both rounds compare with the same path.
    if (folder.back() == '\\') started.erase(started.rfind(u'\\'), 1);  // joined as it stands
    EXPECT_EQ(started,
              u"C:\\COMMON FILES\\MSINFO\\MSINFO32.EXE");
  }
}

TEST_F(StartSysInfoOnWindows, FailuresShowTheMessageOnceAndStartNothing) {
  standin::AddFile(u"C:\\Tools\\second\\msinfo32.exe");
  standin::AddFile(u"C:\\Tools\\plain\\msinfo32.exe", FILE_ATTRIBUTE_ARCHIVE, /*program=*/false);
  standin::AddFolder(u"C:\\Tools\\folder\\msinfo32.exe");
  standin::AddFile(u"C:\\Tools\\hidden\\msinfo32.exe", FILE_ATTRIBUTE_HIDDEN);
  standin::AddFolder(u"C:\\Tools\\dironly\\MSINFO32.EXE");
  standin::AddFolder(u"C:\\Tools\\empty");
  // A second location that would work. Added to a faulty first one, it shows that the failure does
  // not fall through to it.
  const std::string second = kFolderKey + "\"MSINFO\"=\"C:\\\\Tools\\\\second\"\n";
  const struct {
    const char* what;
    std::string reg;
  } cases[] = {
      {"both locations missing", ""},
      {"the first names a missing file; the second is not tried",
       kPathKey + "\"PATH\"=\"C:\\\\Tools\\\\missing.exe\"\n" + second},
      {"the first names a file that is no program", kPathKey + "\"PATH\"=\"C:\\\\Tools\\\\plain\\\\msinfo32.exe\"\n"},
      {"the first names a folder", kPathKey + "\"PATH\"=\"C:\\\\Tools\\\\folder\\\\msinfo32.exe\"\n"},
      {"the first is empty: the error skips the second", kPathKey + "\"PATH\"=hex(1):\n" + second},
      {"the second names a folder without the tool", kFolderKey + "\"MSINFO\"=\"C:\\\\Tools\\\\empty\"\n"},
      {"the second's tool is hidden", kFolderKey + "\"MSINFO\"=\"C:\\\\Tools\\\\hidden\"\n"},
      {"the second's tool is a folder", kFolderKey + "\"MSINFO\"=\"C:\\\\Tools\\\\dironly\"\n"},
      {"the second is malformed for a search", kFolderKey + "\"MSINFO\"=\"C:\\\\a<b\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous round's boxes and processes, so the counts below belong to this case
    // alone; the files then have to be added again.
    standin::Reset();
    standin::AddFile(u"C:\\Tools\\second\\msinfo32.exe");
    // This file exists but cannot be run, so the failure comes from starting it and not from
    // finding it.
    standin::AddFile(u"C:\\Tools\\plain\\msinfo32.exe", FILE_ATTRIBUTE_ARCHIVE, false);
    standin::AddFolder(u"C:\\Tools\\folder\\msinfo32.exe");
    standin::AddFile(u"C:\\Tools\\hidden\\msinfo32.exe", FILE_ATTRIBUTE_HIDDEN);
    standin::AddFolder(u"C:\\Tools\\dironly\\MSINFO32.EXE");
    standin::AddFolder(u"C:\\Tools\\empty");
    Run(c.reg);
    ASSERT_EQ(standin::MessageBoxes().size(), 1u);
    EXPECT_EQ(standin::MessageBoxes()[0].text, kUnavailable);
    EXPECT_EQ(standin::MessageBoxes()[0].caption, u"Pellorn");
    EXPECT_TRUE(standin::MessageBoxes()[0].foreground) << "a box with no form behind it";
    EXPECT_TRUE(standin::StartedProcesses().empty());
    // Checked in each round, as TearDown looks just once, after the last.
    EXPECT_EQ(standin::OpenKernelHandles(), 0);
  }
}

// Under WOW64 the registry names the real System32, where a 32-bit program
// would otherwise see SysWOW64.
TEST_F(StartSysInfoOnWindows, UnderWow64TheToolInTheRealSystemFolderIsStarted) {
  standin::Settings().wow64 = true;
  standin::AddFile(u"C:\\Windows\\System32\\msinfo32.exe");
  // The folder a 32-bit program would be redirected to exists but lacks the tool, so a redirected
  // lookup finds nothing to start.
  standin::AddFolder(u"C:\\Windows\\SysWOW64");
  Run(kPathKey + "\"PATH\"=\"C:\\\\Windows\\\\System32\\\\msinfo32.exe\"\n");
  ASSERT_EQ(standin::StartedProcesses().size(), 1u);
  EXPECT_TRUE(standin::MessageBoxes().empty());
  // With redirection off, a 32-bit process that loads a library may reach the 64-bit one in
  // System32, so no load may fall in that span.
  EXPECT_EQ(standin::LoadsWhileUnredirected(), 0);
}

TEST_F(Services, AnEmptyPathIsRefusedAndAProgramsHandlesAreClosed) {
  // A path of nothing but spaces counts as empty.
  EXPECT_THROW(rt::StartProgram(u"   ", rt::WindowStyle::NormalFocus), rt::Error);
  standin::AddFile(u"C:\\p.exe");
  for (const auto style : {rt::WindowStyle::Hide, rt::WindowStyle::MinimizedFocus, rt::WindowStyle::MaximizedFocus}) {
    rt::StartProgram(u"C:\\p.exe", style);
    // The style's number is passed on unchanged as the Windows show state.
    EXPECT_EQ(standin::StartedProcesses().back().showWindow, static_cast<WORD>(style));
    EXPECT_EQ(standin::OpenKernelHandles(), 0);
  }
  try {
    rt::StartProgram(u"C:\\missing.exe", rt::WindowStyle::NormalFocus);
    // Reached if no error was raised, which would otherwise let the test pass unnoticed.
    ADD_FAILURE();
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.Kind(), rt::ErrorKind::FileNotFound);
  }
  // Unlike the missing file above, this one is there but is no program, and the two must give
  // different kinds of error.
  standin::AddFile(u"C:\\data.txt", FILE_ATTRIBUTE_ARCHIVE, false);
  try {
    rt::StartProgram(u"C:\\data.txt", rt::WindowStyle::NormalFocus);
    ADD_FAILURE();
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.Kind(), rt::ErrorKind::PermissionDenied);
  }
}

}  // namespace
