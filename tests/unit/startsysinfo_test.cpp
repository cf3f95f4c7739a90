// frmAbout::StartSysInfo: which program it starts, or the one message it shows.
#include <gtest/gtest.h>

#include "about/frmabout.h"
#include "fake_platform.h"
#include "hive.h"
#include "rt/program.h"
#include "tempdir.h"

namespace {

const rt::Text kUnavailable = u"Les informations système ne sont pas disponibles actuellement";
// Each key line ends with its newline, so a test can append value lines straight after it and then
// the next key.
const std::string kPathKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n";
const std::string kFolderKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\n";

// Each backslash is doubled, as the .reg format needs: C:\a is written "C:\\a". Nothing else is
// escaped, so the text must hold no quotation mark.
std::string RegText(const rt::Text& text) {  // a .reg quoted string
  std::string out = "\"";
  for (char c : rt::ToUtf8(text)) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return out + "\"";
}

class StartSysInfo : public testing::Test {
 protected:
  void SetUp() override { fake::Get().Reset(); }
  // This runs after the failing cases too, so a path that leaves early must also close its
  // registry key.
  void TearDown() override { EXPECT_EQ(rt::host::OpenKeyCount(), 0u) << "a key was left open"; }

  // A stand-in tool, by its Windows path.
  rt::Text Tool(const std::string& relative) { return TempDir::Windows(dir.StandIn(relative)); }
  // Creating the folder puts no tool in it, which lets a case name a folder that exists but holds
  // nothing. A folder that Tool has already made is accepted as it is.
  rt::Text Folder(const std::string& relative) {
    std::filesystem::create_directories(dir.path() / relative);
    return TempDir::Windows(dir.path() / relative);
  }

  void Run(const std::string& hive) {
    rt::host::LoadHiveText("Windows Registry Editor Version 5.00\n\n" + hive, "fixture.reg");
    rt::Instance<frmAbout>().StartSysInfo();
    EXPECT_FALSE(rt::Instance<frmAbout>().IsLoaded()) << "it needs none of the dialog's controls";
  }

  // The programs that ran, by their host paths, once all have ended.
  std::vector<std::string> Started() {
    // A program still running might not have left its trace yet, so the list is read only after
    // the wait.
    programs.WaitForAll();
    return dir.RanPrograms();
  }
  // The result is a list of one, so comparing it with Started() also proves that no second program
  // ran.
  std::vector<std::string> HostPath(const std::string& relative) { return {(dir.path() / relative).string()}; }

  void ExpectTheMessageOnce() {
    // The assertion leaves this helper when the count is wrong, so the lines below never index an
    // empty list. The calling test still goes on.
    ASSERT_EQ(fake::Get().messageBoxes.size(), 1u);
    EXPECT_EQ(fake::Get().messageBoxes[0].prompt, kUnavailable);
    EXPECT_EQ(fake::Get().messageBoxes[0].buttons, rt::MessageButtons::Ok);
    EXPECT_EQ(fake::Get().messageBoxes[0].title, rt::AppTitle());
  }

  // Members are destroyed in reverse order, so this must stay declared before the started
  // programs: their destructor then runs while the folder still exists.
  TempDir dir;
  StartedPrograms programs;  // waited for before the folder goes
};

TEST_F(StartSysInfo, TheFirstLocationStartsItsProgramAndTheSecondIsNeverRead) {
  const rt::Text first = Tool("first/msinfo32.exe");
  // The second location is complete and could be started, so falling through to it would show up
  // in Started().
  Tool("second/MSINFO32.EXE");
  Run(kPathKey + "\"PATH\"=" + RegText(first) + "\n" + kFolderKey + "\"MSINFO\"=" + RegText(Folder("second")) + "\n");
  EXPECT_EQ(Started(), HostPath("first/msinfo32.exe"));
  EXPECT_TRUE(fake::Get().messageBoxes.empty());
}

TEST_F(StartSysInfo, WithoutTheFirstLocationTheFolderOfTheSecondIsUsed) {
  Tool("Common Files/MSInfo/msinfo32.exe");
  Run(kFolderKey + "\"MSINFO\"=" + RegText(Folder("Common Files/MSInfo")) + "\n");
  EXPECT_EQ(Started(), HostPath("Common Files/MSInfo/msinfo32.exe"));
  EXPECT_TRUE(fake::Get().messageBoxes.empty());
}

TEST_F(StartSysInfo, AFolderWithATrailingBackslashIsJoinedAsItStands) {
  Tool("MSInfo/msinfo32.exe");
  Run(kFolderKey + "\"MSINFO\"=" + RegText(Folder("MSInfo") + u"\\") + "\n");
  EXPECT_EQ(Started(), HostPath("MSInfo/msinfo32.exe"));
}

// The search and the start go through one lookup, so the file the search
// finds is the one started, even beside a folder of the same name but for
// case (which Windows could not hold).
TEST_F(StartSysInfo, TheFileTheSearchFindsIsTheOneStarted) {
  Tool("Tools/msinfo32.exe");
  std::filesystem::create_directories(dir.path() / "Tools/MSINFO32.EXE");
  Run(kFolderKey + "\"MSINFO\"=" + RegText(Folder("Tools")) + "\n");
  EXPECT_EQ(Started(), HostPath("Tools/msinfo32.exe"));
  EXPECT_TRUE(fake::Get().messageBoxes.empty());
}

TEST_F(StartSysInfo, APathWithSpacesStartsThatProgramAndNoOther) {
  const rt::Text tool = Tool("Program Files/MSInfo/msinfo32.exe");
  // These two are decoys. A path cut at its first space would name "Program", which Windows may
  // also try as "Program.exe", and either would then run in place of the tool.
  Tool("Program");
  Tool("Program.exe");
  Run(kPathKey + "\"PATH\"=" + RegText(tool) + "\n");
  EXPECT_EQ(Started(), HostPath("Program Files/MSInfo/msinfo32.exe"));
}

TEST_F(StartSysInfo, FailuresShowTheMessageOnceAndStartNothing) {
  Tool("second/msinfo32.exe");
  // A valid second location, added to three of the cases below. If StartSysInfo fell back to it
  // there, a program would start and the case would fail.
  const std::string second = kFolderKey + "\"MSINFO\"=" + RegText(Folder("second")) + "\n";
  dir.Write("plain/msinfo32.exe", "not a program");
  struct Case {
    const char* what;
    std::string hive;
  };
  // In .reg notation hex(2) is an expandable string and hex(1) with no bytes is a plain string of
  // zero length, not even a terminator. In the last case the path holds '<', which Windows does
  // not allow in a file name.
  const Case cases[] = {
      {"both locations missing", ""},
      {"the first names a missing file; the second is not tried",
       kPathKey + "\"PATH\"=" + RegText(TempDir::Windows(dir.path() / "missing.exe")) + "\n" + second},
      {"the first names a file that cannot be started",
       kPathKey + "\"PATH\"=" + RegText(TempDir::Windows(dir.path() / "plain/msinfo32.exe")) + "\n"},
      {"the first names the tool with a trailing backslash, a folder on Windows",
       kPathKey + "\"PATH\"=" + RegText(Tool("first/msinfo32.exe") + u"\\") + "\n"},
      {"the first holds neither text nor number: an empty path is started",
       kPathKey + "\"PATH\"=hex(2):43,00,3a,00,00,00\n" + second},
      {"the first is empty: the error skips the second", kPathKey + "\"PATH\"=hex(1):\n" + second},
      {"the second names a folder without the tool", kFolderKey + "\"MSINFO\"=" + RegText(Folder("empty")) + "\n"},
      {"the second is malformed for a search", kFolderKey + "\"MSINFO\"=\"C:\\\\a<b\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole test, not for each case. Without this reset the second case
    // would count two message boxes, its own and the first one's.
    fake::Get().Reset();
    Run(c.hive);
    ExpectTheMessageOnce();
    EXPECT_EQ(Started(), std::vector<std::string>{});
  }
}

}  // namespace
