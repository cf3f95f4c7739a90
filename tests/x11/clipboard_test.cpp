// The clipboard by the rules of the ICCCM, as any client asks for it (the
// text targets, and TARGETS, TIMESTAMP and MULTIPLE that every owner
// serves), a new owner when another client destroys the old one, and what
// becomes of a copied text when the program ends: a clipboard manager keeps
// it, even under a flood of other requests; without one it goes with the
// program.
#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros (None) would take.
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <signal.h>

#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <thread>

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
                    // MULTIPLE, without the list of pairs it needs on the requestor.
                    TargetCase{"MULTIPLE", nullptr, ""},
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
  const std::string text = AboutText();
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
  EXPECT_EQ(names, (std::vector<std::string>{"TARGETS", "MULTIPLE", "TIMESTAMP", "UTF8_STRING", "STRING", "TEXT"}));
}

Display* TheDisplay() { return VirtualDisplay::Get().display(); }
Atom AtomOf(const char* name) { return XInternAtom(TheDisplay(), name, False); }

// The server's time now, from a property change on a window of our own.
Time ServerTime() {
  Display* d = TheDisplay();
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(d, w, PropertyChangeMask);
  XChangeProperty(d, w, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XSync(d, False);
  XEvent event{};
  WaitFor([&] { return XCheckTypedWindowEvent(d, w, PropertyNotify, &event); });
  XDestroyWindow(d, w);
  XFlush(d);
  return event.xproperty.time;
}

// The ICCCM: TIMESTAMP is the time the owner took the selection, here the
// time of the key that copied.
TEST(ClipboardTargets, TimestampIsTheTimeOfTheCopy) {
  Session run;
  const Time before = ServerTime();
  Type("c", true);
  const Time after = ServerTime();
  const Conversion answer = Convert("CLIPBOARD", "TIMESTAMP", "PELLORN_TEST_PASTE");
  ASSERT_EQ(answer.type, "INTEGER");
  ASSERT_EQ(answer.data.size(), sizeof(long));
  long time = 0;
  std::memcpy(&time, answer.data.data(), sizeof time);
  EXPECT_GE(static_cast<Time>(time), before);
  EXPECT_LE(static_cast<Time>(time), after);
}

// One MULTIPLE request: the (target, property) pairs on the requestor's
// property, after the owner has converted each.
struct MultipleReply {
  bool answered = false;
  Atom property = None;              // of the SelectionNotify
  std::vector<Atom> pairs;           // as the owner left them
  std::map<Atom, std::string> data;  // each pair's property, by its atom
  std::map<Atom, std::string> type;
};

MultipleReply AskMultiple(const std::vector<Atom>& pairs, int format = 32) {
  Display* d = TheDisplay();
  const Window requestor = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom list = AtomOf("PELLORN_TEST_PAIRS");
  if (format == 32) {
    XChangeProperty(d, requestor, list, AtomOf("ATOM_PAIR"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(pairs.data()), static_cast<int>(pairs.size()));
  } else {
    const std::string bytes(pairs.size() * 4, 'x');
    XChangeProperty(d, requestor, list, AtomOf("ATOM_PAIR"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  }
  XConvertSelection(d, AtomOf("CLIPBOARD"), AtomOf("MULTIPLE"), list, requestor, CurrentTime);
  XFlush(d);
  MultipleReply reply;
  XEvent event;
  if (WaitFor([&] { return XCheckTypedWindowEvent(d, requestor, SelectionNotify, &event); })) {
    reply.answered = true;
    reply.property = event.xselection.property;
    const std::string bytes = StringProperty(requestor, "PELLORN_TEST_PAIRS");
    reply.pairs.resize(bytes.size() / sizeof(Atom));
    std::memcpy(reply.pairs.data(), bytes.data(), reply.pairs.size() * sizeof(Atom));
    for (std::size_t i = 1; i < reply.pairs.size(); i += 2) {
      if (reply.pairs[i] == None) continue;
      char* name = XGetAtomName(d, reply.pairs[i]);
      reply.data[reply.pairs[i]] = StringProperty(requestor, name);
      XFree(name);
      Atom type;
      int itemFormat;
      unsigned long count, after;
      unsigned char* value = nullptr;
      if (XGetWindowProperty(d, requestor, reply.pairs[i], 0, 0, False, AnyPropertyType, &type, &itemFormat, &count,
                             &after, &value) == Success && type != None) {
        char* typeName = XGetAtomName(d, type);
        reply.type[reply.pairs[i]] = typeName;
        XFree(typeName);
      }
      if (value) XFree(value);
    }
  }
  XDestroyWindow(d, requestor);
  XFlush(d);
  return reply;
}

TEST(ClipboardTargets, MultipleConvertsEachPairAndRefusesWhatItCannot) {
  Session run;
  Type("c", true);
  const Atom a = AtomOf("PELLORN_A"), b = AtomOf("PELLORN_B"), c = AtomOf("PELLORN_C"), e = AtomOf("PELLORN_E"),
             f = AtomOf("PELLORN_F"), g = AtomOf("PELLORN_G");
  const MultipleReply reply = AskMultiple({AtomOf("UTF8_STRING"), a, AtomOf("image/png"), b, AtomOf("TIMESTAMP"), c,
                                           AtomOf("MULTIPLE"), e, XA_STRING, f, AtomOf("UTF8_STRING"), None,
                                           AtomOf("TARGETS"), g});
  ASSERT_TRUE(reply.answered);
  EXPECT_EQ(reply.property, AtomOf("PELLORN_TEST_PAIRS")) << "the answer names the list";
  // A refused pair, a nested MULTIPLE and a pair without a property come
  // back with None.
  EXPECT_EQ(reply.pairs, (std::vector<Atom>{AtomOf("UTF8_STRING"), a, AtomOf("image/png"), None, AtomOf("TIMESTAMP"),
                                            c, AtomOf("MULTIPLE"), None, XA_STRING, f, AtomOf("UTF8_STRING"), None,
                                            AtomOf("TARGETS"), g}));
  EXPECT_EQ(reply.data.at(a), NoticeText());
  EXPECT_EQ(reply.type.at(a), "UTF8_STRING");
  EXPECT_EQ(reply.data.at(f), NoticeText());
  EXPECT_EQ(reply.type.at(f), "STRING");
  EXPECT_EQ(reply.type.at(c), "INTEGER");
  EXPECT_EQ(reply.type.at(g), "ATOM");
  EXPECT_EQ(run.program.Errors(), "");
}

TEST(ClipboardTargets, MultipleWithoutAListOfPairsIsRefused) {
  Session run;
  Type("c", true);
  for (const auto& [pairs, format] : std::vector<std::pair<std::vector<Atom>, int>>{
           {{AtomOf("UTF8_STRING"), AtomOf("PELLORN_A"), XA_STRING}, 32},  // an odd count
           {{AtomOf("UTF8_STRING"), AtomOf("PELLORN_A")}, 8},              // not atoms
       }) {
    const MultipleReply reply = AskMultiple(pairs, format);
    ASSERT_TRUE(reply.answered);
    EXPECT_EQ(reply.property, None);
  }
  EXPECT_EQ(ClipboardText(), NoticeText());
  EXPECT_EQ(run.program.Errors(), "");
}

// Another client may destroy the window that owns the selection; the
// selection goes with it, and the next copy, in either window, makes a new
// owner.
TEST(ClipboardOwner, AnotherClientDestroyingItLeavesCopyingWorking) {
  Session run;
  Type("c", true);
  ASSERT_EQ(ClipboardText(), NoticeText());
  Display* d = TheDisplay();
  const Window first = XGetSelectionOwner(d, AtomOf("CLIPBOARD"));
  DestroyWindow(first);
  EXPECT_EQ(ClipboardText(), std::nullopt);
  Type("c", true);
  EXPECT_EQ(ClipboardText(), NoticeText());
  const Window second = XGetSelectionOwner(d, AtomOf("CLIPBOARD"));
  EXPECT_NE(second, first);
  DestroyWindow(second);
  const Window about = run.OpenAbout();
  ASSERT_NE(about, 0u);
  Type("c", true);
  const std::optional<std::string> text = ClipboardText();
  ASSERT_TRUE(text.has_value()) << "About copies too";
  EXPECT_NE(text, NoticeText());
  Type("Return");
  ASSERT_TRUE(WaitGone(run.program.pid(), kAbout));
  Type("Return");
  EXPECT_EQ(run.program.WaitExit(), 0);
  EXPECT_EQ(run.program.Errors(), "") << "no X error";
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

// Another client that asks for the CLIPBOARD without pause, on a connection
// and thread of its own, while it lives.
class Flood {
 public:
  Flood() : thread_([this, name = std::string(DisplayString(TheDisplay()))] { Run(name); }) {
    WaitFor([this] { return started_.load(); });
  }
  ~Flood() {
    stop_ = true;
    thread_.join();
  }
  Flood(const Flood&) = delete;
  Flood& operator=(const Flood&) = delete;

 private:
  void Run(const std::string& name) {
    Display* d = XOpenDisplay(name.c_str());
    if (!d) {
      started_ = true;
      return;
    }
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False), utf8 = XInternAtom(d, "UTF8_STRING", False),
               property = XInternAtom(d, "PELLORN_FLOOD", False);
    for (unsigned long n = 0; !stop_; ++n) {
      XConvertSelection(d, clipboard, utf8, property, w, CurrentTime);
      if (n % 256 == 0) {
        XFlush(d);
        started_ = true;
        while (XPending(d)) {
          XEvent event;
          XNextEvent(d, &event);
        }
      }
    }
    XCloseDisplay(d);
  }
  std::atomic<bool> stop_{false}, started_{false};
  std::thread thread_;
};

// OK by a key of its own, without waiting for the window to go: the flood
// then starts while the program ends.
void PressReturn() {
  Display* d = TheDisplay();
  const KeyCode code = XKeysymToKeycode(d, XStringToKeysym("Return"));
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  XSync(d, False);
}

// The end waits for the clipboard manager for a bounded time, whatever
// other clients send meanwhile; their requests are dropped, the manager's
// answered.
TEST(WhenTheProgramEnds, AFloodOfRequestsHoldsTheEndUpNoLonger) {
  for (const bool answers : {false, true}) {
    SCOPED_TRACE(answers ? "a manager that answers" : "a mute manager");
    ClipboardManager manager(answers);
    {
      Session run;
      Type("c", true);
      ASSERT_EQ(ClipboardText(), NoticeText());
      PressReturn();
      Flood flood;
      EXPECT_EQ(run.program.WaitExit(), 0);
      EXPECT_EQ(run.program.Errors(), "");
    }
    EXPECT_EQ(manager.TargetsToSave(), (std::vector<std::string>{"UTF8_STRING", "STRING"}));
    // Under the flood the bound may end the wait before an answering
    // manager has the text (a slow, sanitized build does); what it got is
    // the whole text or nothing. Without a flood it always gets it
    // (TheClipboardManagerKeepsTheText).
    if (const auto saved = ClipboardText(); answers && saved) {
      EXPECT_EQ(*saved, NoticeText()) << "the manager got the text";
    }
  }
}

// SIGTERM, SIGINT and SIGHUP end the program as its own end does: the
// clipboard manager gets the text, even while the About dialog is open;
// then the program exits with the signal's status.
struct SignalCase {
  const char* name;
  int signal;
  bool aboutOpen;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class Signals : public testing::TestWithParam<SignalCase> {};

TEST_P(Signals, EndTheProgramWithTheClipboardHandedOver) {
  const SignalCase& c = GetParam();
  ClipboardManager manager;
  {
    Session run;
    Type("c", true);
    ASSERT_EQ(ClipboardText(), NoticeText());
    if (c.aboutOpen) {
      ASSERT_NE(run.OpenAbout(), 0u);
      Type("c", true);
    }
    const std::optional<std::string> copied = ClipboardText();
    ASSERT_EQ(kill(run.program.pid(), c.signal), 0);
    EXPECT_EQ(run.program.WaitExit(), 128 + c.signal);
    EXPECT_EQ(run.program.Errors(), "");
    EXPECT_EQ(manager.TargetsToSave(), (std::vector<std::string>{"UTF8_STRING", "STRING"}));
    EXPECT_EQ(ClipboardText(), copied) << "pasted after the program ended";
  }
}

INSTANTIATE_TEST_SUITE_P(Ending, Signals,
                         testing::Values(SignalCase{"Term", SIGTERM, false}, SignalCase{"Int", SIGINT, false},
                                         SignalCase{"Hup", SIGHUP, false},
                                         SignalCase{"TermWithAboutOpen", SIGTERM, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
