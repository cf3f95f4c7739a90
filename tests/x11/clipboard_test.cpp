// The clipboard by the rules of the ICCCM, as any client asks for it, and
// what becomes of a copied text when the program ends: a clipboard manager
// keeps it; without one it goes with the program.
#include <gtest/gtest.h>

#include <string>

#include "notice_text.h"
#include "session.h"

using namespace xtest;

namespace {

constexpr const char* kMessage = "Les informations syst\xC3\xA8me ne sont pas disponibles actuellement\n";

// The message box's text holds "è", which shows what each target makes of it.
struct TargetCase {
  const char* target;
  const char* type;  // of the answer; null when the target is refused
  std::string data;
};

class ClipboardTargets : public testing::TestWithParam<TargetCase> {};

TEST_P(ClipboardTargets, AreAnsweredOrRefusedWithPropertyNone) {
  Program probe(SYSINFO_PROBE, {"PELLORN_REGISTRY="});
  const Window box = WaitWindow(probe.pid(), "Pellorn");
  ASSERT_TRUE(WaitFocus(box));
  Type("c", true);
  const TargetCase& c = GetParam();
  const Conversion answer = Convert("CLIPBOARD", c.target, "PELLORN_TEST_PASTE");
  ASSERT_TRUE(answer.answered) << "every request gets a SelectionNotify";
  if (!c.type) {
    EXPECT_EQ(answer.property, "") << "a refused target names no property";
  } else {
    EXPECT_EQ(answer.property, "PELLORN_TEST_PASTE");
    EXPECT_EQ(answer.type, c.type);
    EXPECT_EQ(answer.data, c.data);
  }
  Type("Return");
  EXPECT_EQ(probe.WaitExit(), 0);
  EXPECT_EQ(probe.Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ClipboardTargets,
    testing::Values(TargetCase{"UTF8_STRING", "UTF8_STRING", kMessage},
                    // ICCCM STRING is Latin-1: "è" is the one byte E8.
                    TargetCase{"STRING", "STRING", "Les informations syst\xE8me ne sont pas disponibles actuellement\n"},
                    TargetCase{"TEXT", "STRING", "Les informations syst\xE8me ne sont pas disponibles actuellement\n"},
                    TargetCase{"TIMESTAMP", nullptr, ""}, TargetCase{"MULTIPLE", nullptr, ""},
                    TargetCase{"image/png", nullptr, ""}, TargetCase{"ATOM", nullptr, ""},
                    TargetCase{"COMPOUND_TEXT", nullptr, ""}),
    [](const auto& info) {
      std::string name = info.param.target;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// The About dialog's texts hold the title, which a distributor may set to
// text Latin-1 cannot hold (the configured build's does): STRING then has
// '?' for each character Latin-1 lacks, and TEXT is UTF8_STRING.
TEST(ClipboardTargets, TextIsLatin1OnlyWhenItFits) {
  Session run;
  const Window about = run.OpenAbout();
  ASSERT_TRUE(WaitFocus(about));
  Type("c", true);
  const std::string text = kTitle + "\nThis Companie Was ReCreat when I start cracking...\nMember :\nKestrimo and Drubwell\n";
  const bool fits = rt::FitsLatin1(rt::FromUtf8(text));
  const std::string latin1 = rt::ToLatin1(rt::FromUtf8(text));
  const struct {
    const char* target;
    const char* type;
    std::string data;
  } cases[] = {{"UTF8_STRING", "UTF8_STRING", text},
               {"STRING", "STRING", latin1},
               {"TEXT", fits ? "STRING" : "UTF8_STRING", fits ? latin1 : text}};
  for (const auto& c : cases) {
    const Conversion answer = Convert("CLIPBOARD", c.target, "PELLORN_TEST_PASTE");
    EXPECT_EQ(answer.type, c.type) << c.target;
    EXPECT_EQ(answer.data, c.data) << c.target;
  }
  EXPECT_EQ(run.program.Errors(), "");
}

TEST(ClipboardTargets, ListsWhatItOffers) {
  Session run;
  Type("c", true);
  const Conversion answer = Convert("CLIPBOARD", "TARGETS", "PELLORN_TEST_PASTE");
  ASSERT_EQ(answer.type, "ATOM");
  std::vector<std::string> names;
  for (std::size_t i = 0; i + sizeof(long) <= answer.data.size(); i += sizeof(long)) {
    char* name = XGetAtomName(VirtualDisplay::Get().display(), *reinterpret_cast<const long*>(answer.data.data() + i));
    names.emplace_back(name);
    XFree(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"TARGETS", "UTF8_STRING", "STRING", "TEXT"}));
}

// Old clients name no property: the target serves as one.
TEST(ClipboardTargets, ARequestWithPropertyNoneUsesTheTarget) {
  Session run;
  Type("c", true);
  const Conversion answer = Convert("CLIPBOARD", "UTF8_STRING", nullptr);
  EXPECT_EQ(answer.property, "UTF8_STRING");
  EXPECT_EQ(answer.data, NoticeText());
  EXPECT_EQ(run.program.Errors(), "");
}

struct Ending {
  std::string name;
  bool manager, answers;
  std::string how;  // "OK" or "Close"
};

class WhenTheProgramEnds : public testing::TestWithParam<Ending> {};

TEST_P(WhenTheProgramEnds, TheClipboardManagerKeepsTheText) {
  const Ending& e = GetParam();
  std::optional<ClipboardManager> manager;
  if (e.manager) manager.emplace(e.answers);
  {
    Session run;
    Type("c", true);
    ASSERT_EQ(ClipboardText(), NoticeText());
    if (e.how == "OK")
      Type("Return");
    else
      CloseWindow(run.notice);
    // A manager that never answers holds the end up for a bounded time only.
    EXPECT_EQ(run.program.WaitExit(), 0);
    EXPECT_EQ(run.program.Errors(), "");
  }
  if (manager) {
    EXPECT_EQ(manager->TargetsToSave(), (std::vector<std::string>{"UTF8_STRING", "STRING"}));
  }
  if (e.manager && e.answers) {
    EXPECT_EQ(ClipboardText(), NoticeText()) << "pasted after the program ended";
  } else {
    EXPECT_EQ(ClipboardText(), std::nullopt) << "the text went with the program";
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, WhenTheProgramEnds,
                         testing::Values(Ending{"ByOk", true, true, "OK"}, Ending{"ByClosing", true, true, "Close"},
                                         Ending{"WithoutAManager", false, false, "OK"},
                                         Ending{"WithAMuteManager", true, false, "OK"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
