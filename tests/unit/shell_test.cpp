// Starting a program and searching for a file, by Windows path rules.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <sstream>

#include "names.h"
#include "rt/error.h"
#include "rt/shell.h"
#include "tempdir.h"

namespace {

// The kind of error the call raised, or nothing.
std::optional<rt::ErrorKind> ErrorOf(const std::function<void()>& call) {
  // Catches rt::Error and nothing else; another exception goes on to the test framework and fails
  // the test.
  try {
    call();
  } catch (const rt::Error& e) {
    return e.Kind();
  }
  return std::nullopt;
}

// The path without its drive and its leading '\': "tmp\pellorn-test-…".
rt::Text WithoutRoot(const rt::Text& windows) { return windows.substr(3); }

// Runs the test from `directory`, and returns to where it was.
class InDirectory {
 public:
  // The old directory is stored before the body changes it. The current directory belongs to the
  // whole process, so a test that did not go back would change how later tests resolve relative
  // paths.
  explicit InDirectory(const std::filesystem::path& directory) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  ~InDirectory() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

TEST(StartProgram, StartsExactlyTheNamedFileEvenWithSpacesInItsPath) {
  TempDir dir;
  StartedPrograms programs;  // waited for before the folder goes
  // The path has a space at "Program Files". A command line split there would run Program or
  // Program.exe, and both exist here to record it if that happens.
  const auto tool = dir.StandIn("Program Files/MSInfo/msinfo32.exe");
  dir.StandIn("Program");  // what an unquoted command line would start
  dir.StandIn("Program.exe");
  // Spelled in another case than on disk, so the file must first be found by its Windows name.
  EXPECT_GT(rt::StartProgram(TempDir::Windows(dir.path()) + u"\\PROGRAM FILES\\msinfo\\MSINFO32.EXE",
                             rt::WindowStyle::NormalFocus),
            0);
  // The records are read after the programs have ended; before that a missing record would prove
  // nothing.
  programs.WaitForAll();
  EXPECT_EQ(dir.RanPrograms(), std::vector<std::string>{tool.string()});
}

TEST(StartProgram, ReturnsWhileTheProgramStillRuns) {
  TempDir dir;
  StartedPrograms programs;  // waited for before the folder goes
  const auto tool = dir.StandIn("tool.exe");
  const std::string hold = tool.string() + ".hold";
  ASSERT_EQ(mkfifo(hold.c_str(), 0600), 0);
  // Opening a FIFO for both reading and writing does not wait for another end on Linux, where
  // opening it for writing alone would. Close-on-exec matters: a started program that inherited
  // this end would hold the FIFO open itself and never see it close.
  const int release = open(hold.c_str(), O_RDWR | O_CLOEXEC);  // the stand-in runs until this closes
  ASSERT_GE(release, 0);
  // Were this call to wait for the program's end, it would never return, because the FIFO is
  // released after it.
  rt::StartProgram(TempDir::Windows(tool), rt::WindowStyle::NormalFocus);
  EXPECT_TRUE(dir.Ran().empty()) << "the program cannot have ended yet";
  close(release);
  programs.WaitForAll();
  EXPECT_EQ(dir.RanPrograms(), std::vector<std::string>{tool.string()});
}

TEST(StartProgram, TheProgramInheritsNothingOfOurs) {
  TempDir dir;
  StartedPrograms programs;  // waited for before the folder goes
  const auto tool = dir.StandIn("tool.exe");
  // A descriptor without close-on-exec, as Pellorn may itself have inherited
  // one; a blocked signal; an ignored one.
  const int inherited = open("/dev/null", O_RDONLY);
  ASSERT_GE(inherited, 0);
  // A blocked signal and an ignored one both survive exec, so the program would start with them
  // unless StartProgram resets them.
  sigset_t blocked, old;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &blocked, &old);
  struct sigaction ignore {}, oldAction {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGUSR2, &ignore, &oldAction);

  rt::StartProgram(TempDir::Windows(tool), rt::WindowStyle::NormalFocus);

  // Put back at once, before the wait and the assertions, so that a failed ASSERT cannot leave the
  // test process with altered signals.
  sigaction(SIGUSR2, &oldAction, nullptr);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  close(inherited);
  programs.WaitForAll();
  const auto ran = dir.Ran();
  ASSERT_EQ(ran.count(tool.string()), 1u);
  const TempDir::Record& record = ran.at(tool.string());
  std::istringstream descriptors(record.at("descriptors"));
  // Nothing above 2 may be open in the program: standard input, output and error are all it should
  // have.
  for (int fd; descriptors >> fd;) EXPECT_LE(fd, 2) << "descriptors: " << record.at("descriptors");
  // All zeros means that no signal is blocked; the next line says the same of ignored ones.
  EXPECT_EQ(record.at("blocked"), "0000000000000000");
  EXPECT_EQ(record.at("ignored"), "0000000000000000");
  // A session of its own keeps the program apart from the terminal session the tests run in.
  EXPECT_NE(record.at("session"), std::to_string(getsid(0)));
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
  // A path of blanks counts as an empty one. A folder is reported as not found, and so is a name
  // with a character Windows forbids; the same kind of character makes FindFile raise BadFileName
  // instead.
  for (const Case& c : {Case{u"", rt::ErrorKind::InvalidArgument}, Case{u"   ", rt::ErrorKind::InvalidArgument},
                        Case{base + u"\\missing.exe", rt::ErrorKind::FileNotFound},
                        Case{base + u"\\folder", rt::ErrorKind::FileNotFound},
                        Case{base + u"\\plain.exe", rt::ErrorKind::PermissionDenied},
                        Case{base + u"\\bad|name.exe", rt::ErrorKind::FileNotFound}}) {
    EXPECT_EQ(ErrorOf([&] { rt::StartProgram(c.path, rt::WindowStyle::NormalFocus); }), c.error)
        << rt::ToUtf8(c.path);
  }
  // With the execute bits set, the content is what remains wrong. The error must stay the same
  // although the system now refuses for another reason.
  chmod((dir.path() / "plain.exe").c_str(), 0755);
  EXPECT_EQ(ErrorOf([&] { rt::StartProgram(base + u"\\plain.exe", rt::WindowStyle::NormalFocus); }),
            rt::ErrorKind::PermissionDenied)
      << "not a format the system can run";
}

// Paths as Windows resolves them, for a start and for a search alike: each
// row names the stand-in it reaches, or none when it names no file here.
TEST(Paths, ResolveAsOnWindows) {
  TempDir dir;
  const auto tool = dir.StandIn("bin/tool.exe");
  const auto cafe = dir.StandIn("Café/Système.exe");
  const auto cyrillic = dir.StandIn("Система/программа.exe");
  // Names that differ only in case, which Windows cannot hold side by side:
  // a file beside the folder bin, a folder beside the file Tools/tool.exe.
  dir.Write("Bin", "");
  std::filesystem::create_directories(dir.path() / "Tools/TOOL.EXE");
  const auto inTools = dir.StandIn("Tools/tool.exe");
  const rt::Text base = TempDir::Windows(dir.path());
  // The first folder of the path. The row that goes up one level needs it: C:\tmp\..\tmp\... must
  // come back to where it began.
  const rt::Text top = WithoutRoot(base).substr(0, WithoutRoot(base).find(u'\\'));  // "tmp"
  // Declared after dir and so destroyed before it: the process has left the folder by the time dir
  // goes.
  InDirectory inDir(dir.path());
  struct Case {
    const char* what;
    rt::Text path;
    std::optional<std::filesystem::path> reaches;
  };
  // The relative rows and the drive-relative C:bin\tool.exe resolve against the directory set
  // above. Bin and TOOL.EXE exist exactly as spelled but are of the wrong kind, so the search must
  // go on to the entry that differs in case. A trailing separator asks for a folder, and tool.exe
  // is none, even with a dot or a space after it.
  const Case cases[] = {
      {"absolute", base + u"\\bin\\tool.exe", tool},
      {"'..' one level below the root", u"C:\\" + top + u"\\..\\" + WithoutRoot(base) + u"\\bin\\tool.exe", tool},
      {"'..' at the root stays there", u"C:\\..\\..\\" + WithoutRoot(base) + u"\\bin\\tool.exe", tool},
      {"'..' inside", base + u"\\Café\\..\\bin\\tool.exe", tool},
      {"rooted without a drive", u"\\" + WithoutRoot(base) + u"\\bin\\tool.exe", tool},
      {"relative to the current directory", u"bin\\tool.exe", tool},
      {"relative with '.' and '..'", u".\\Café\\..\\bin\\tool.exe", tool},
      {"drive-relative", u"C:bin\\tool.exe", tool},
      {"lower-case drive", u"c" + base.substr(1) + u"\\bin\\tool.exe", tool},
      {"trailing dot and space dropped", base + u"\\bin\\tool.exe. ", tool},
      {"trailing dots dropped", base + u"\\bin\\tool.exe...", tool},
      {"Latin-1 without regard to case", base + u"\\CAFÉ\\SYSTÈME.EXE", cafe},
      {"Cyrillic without regard to case", base + u"\\СИСТЕМА\\ПРОГРАММА.EXE", cyrillic},
      {"accents still count", base + u"\\Cafe\\Systeme.exe", std::nullopt},
      {"the folder, not the file spelt as given", base + u"\\Bin\\tool.exe", tool},
      {"the file, not the folder spelt as given", base + u"\\Tools\\TOOL.EXE", inTools},
      {"a trailing separator names a folder", base + u"\\bin\\tool.exe\\", std::nullopt},
      {"a trailing slash too", base + u"\\bin\\tool.exe/", std::nullopt},
      {"a trailing separator and a dot", base + u"\\bin\\tool.exe\\.", std::nullopt},
      {"a trailing separator and a space", base + u"\\bin\\tool.exe\\ ", std::nullopt},
      {"another drive", u"D" + base.substr(1) + u"\\bin\\tool.exe", std::nullopt},
      {"a digit for a drive", u"1" + base.substr(1) + u"\\bin\\tool.exe", std::nullopt},
      {"a network path", u"\\\\" + WithoutRoot(base) + u"\\bin\\tool.exe", std::nullopt},
      {"a network path with slashes", u"//" + WithoutRoot(base) + u"/bin/tool.exe", std::nullopt},
      {"a device path", u"\\\\.\\" + WithoutRoot(base) + u"\\bin\\tool.exe", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + rt::ToUtf8(c.path));
    // FindFile gives the bare name as it is on disk, whatever the case of the path asked for, and
    // an empty text when nothing matches.
    const rt::Text found = c.reaches ? rt::FromUtf8(c.reaches->filename().string()) : rt::Text();
    EXPECT_EQ(rt::FindFile(c.path), found);
    StartedPrograms programs;
    // Records of earlier rows are removed, or they would be taken for programs this row started.
    for (const auto& [path, record] : dir.Ran()) std::filesystem::remove(path + ".ran");
    const auto error = ErrorOf([&] { rt::StartProgram(c.path, rt::WindowStyle::NormalFocus); });
    programs.WaitForAll();
    if (c.reaches) {
      EXPECT_EQ(error, std::nullopt);
      EXPECT_EQ(dir.RanPrograms(), std::vector<std::string>{c.reaches->string()});
      for (const auto& [path, record] : dir.Ran()) EXPECT_EQ(record.at("program"), path) << "started by its full path";
    } else {
      // For the same path a start raises where the search above just came back empty.
      EXPECT_EQ(error, rt::ErrorKind::FileNotFound);
      EXPECT_TRUE(dir.Ran().empty());
    }
  }
}

TEST(FindFile, MatchesOrdinaryFilesByPatternWithoutRegardToCase) {
  TempDir dir;
  dir.Write("Tools/MSInfo32.exe", "");
  dir.Write("Tools/readme.txt", "");
  std::filesystem::create_directories(dir.path() / "Tools/msinfo32.dir");
  dir.Write("Plain/LICENSE", "");  // no dot
  dir.Write("Twins/ABC.exe", "");  // names Windows could not hold side by side
  dir.Write("Twins/abc.exe", "");
  const rt::Text tools = TempDir::Windows(dir.path()) + u"\\TOOLS";
  const rt::Text plain = TempDir::Windows(dir.path()) + u"\\Plain", twins = TempDir::Windows(dir.path()) + u"\\Twins";
  struct Case {
    rt::Text pattern;
    rt::Text found;
  };
  // The pattern ms*.d?r fits just the folder msinfo32.dir, and folders do not count. As on
  // Windows, *.* also takes a name with no dot, and a path ending in a separator matches as if *
  // followed. With ABC.exe and abc.exe side by side, the exact spelling wins; Abc.exe is neither
  // and gets ABC.exe.
  for (const Case& c : {Case{tools + u"\\MSINFO32.EXE", u"MSInfo32.exe"}, Case{tools + u"\\\\MSINFO32.EXE", u"MSInfo32.exe"},
                        Case{tools + u"\\*.txt", u"readme.txt"}, Case{tools + u"\\ms*.d?r", u""},
                        Case{tools + u"\\m?info32.*", u"MSInfo32.exe"}, Case{tools + u"\\*.*", u"MSInfo32.exe"},
                        Case{tools + u"\\missing.exe", u""}, Case{tools + u"\\", u"MSInfo32.exe"}, Case{tools + u"\\nowhere\\x.exe", u""},
                        Case{plain + u"\\*.*", u"LICENSE"}, Case{plain + u"\\", u"LICENSE"}, Case{plain + u"\\*", u"LICENSE"},
                        Case{twins + u"\\abc.exe", u"abc.exe"}, Case{twins + u"\\ABC.exe", u"ABC.exe"},
                        Case{twins + u"\\Abc.exe", u"ABC.exe"}}) {
    EXPECT_EQ(rt::FindFile(c.pattern), c.found) << rt::ToUtf8(c.pattern);
  }
}

// The one case rule of names: each range of letters at both ends, and what
// lies just outside them stays as it is.
TEST(CaseRule, FoldsEachRangeOfLettersToItsUpperCase) {
  // Pairs of a character and its expected upper case. The distance differs by range: 0x20 from
  // 00E0 to 00C0, 0x50 from 0450 to 0400, and 1 where the two cases alternate. In most of those
  // pairs the lower case is the odd code, but from 013A to 0148 it is the even one. Signs inside a
  // range, such as 00F7, stay as they are, and so does a lone surrogate.
  const std::pair<char16_t, char16_t> cases[] = {
      {u'a', u'A'},       {u'z', u'Z'},       {u'`', u'`'},       {u'{', u'{'},       {u'A', u'A'},
      {0x00E0, 0x00C0},   {0x00FE, 0x00DE},   {0x00F7, 0x00F7},   {0x00DF, 0x00DF},   {0x00FF, 0x0178},
      {0x00C0, 0x00C0},   {0x0101, 0x0100},   {0x012F, 0x012E},   {0x0133, 0x0132},   {0x0137, 0x0136},
      {0x0138, 0x0138},   {0x013A, 0x0139},   {0x0148, 0x0147},   {0x0149, 0x0149},   {0x014B, 0x014A},
      {0x0177, 0x0176},   {0x0178, 0x0178},   {0x017A, 0x0179},   {0x017E, 0x017D},   {0x03B1, 0x0391},
      {0x03C1, 0x03A1},   {0x03C2, 0x03C2},   {0x03C3, 0x03A3},   {0x03CB, 0x03AB},   {0x0430, 0x0410},
      {0x044F, 0x042F},   {0x0450, 0x0400},   {0x045F, 0x040F},   {0x0410, 0x0410},   {0xFF41, 0xFF21},
      {0xFF5A, 0xFF3A},   {0xFF5B, 0xFF5B},   {0xD800, 0xD800},
  };
  for (const auto& [c, upper] : cases) EXPECT_EQ(rt::host::UpperCase(c), upper) << std::hex << int(c);
  // The whole-string form must agree with the single characters: the separator is kept, and U+00FF
  // folds to U+0178, far outside its own range.
  EXPECT_EQ(rt::host::FoldCase(u"Système\\ÿ"), u"SYSTÈME\\\u0178");
}

TEST(FindFile, RaisesOnAMalformedPattern) {
  // Wildcards are allowed in the last part of a path but not in a folder's name, hence C:\*\file.
  // A colon is malformed anywhere but after the drive letter. These raise, unlike a well-formed
  // pattern that matches nothing, which gives an empty text.
  for (const rt::Text& pattern : {rt::Text(u""), rt::Text(u"C:\\a<b"), rt::Text(u"C:\\a\"b"), rt::Text(u"C:\\x:y"),
                                  rt::Text(u"C:\\*\\file"), rt::Text(u"C:\\a\tb")}) {
    EXPECT_EQ(ErrorOf([&] { rt::FindFile(pattern); }), rt::ErrorKind::BadFileName) << rt::ToUtf8(pattern);
  }
}

}  // namespace
