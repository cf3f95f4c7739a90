// The stand-in Win32's own dialog manager, which the layer's forms may be
// created through: an in-memory template read as documented.
#include <gtest/gtest.h>

#include <vector>

#include "standin.h"

namespace {

// A template: a dialog with DS_SETFONT, then a push button and a static
// control, each DWORD aligned, with their class ordinals and titles.
std::vector<WORD> Template() {
  std::vector<WORD> t;
  const auto dword = [&](DWORD v) { t.push_back(static_cast<WORD>(v)), t.push_back(static_cast<WORD>(v >> 16)); };
  const auto string = [&](std::u16string_view s) {
    for (char16_t c : s) t.push_back(c);
    t.push_back(0);
  };
  dword(WS_POPUP | WS_CAPTION | DS_SETFONT | DS_ABSALIGN);
  dword(WS_EX_DLGMODALFRAME);
  t.push_back(2);  // cdit
  for (short v : {10, 20, 100, 50}) t.push_back(static_cast<WORD>(v));
  t.push_back(0), t.push_back(0);  // no menu, the default class
  string(u"Title");
  t.push_back(8);
  string(u"Segoe UI");
  const struct {
    DWORD style;
    WORD id, atom;
    std::u16string_view text;
  } items[] = {{WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 100, 0x0080, u"OK"}, {WS_VISIBLE | SS_LEFT, 101, 0x0082, u"Text"}};
  for (const auto& item : items) {
    if (t.size() % 2) t.push_back(0);
    dword(item.style);
    dword(WS_EX_CLIENTEDGE);  // not used for controls
    for (short v : {4, 4, 40, 14}) t.push_back(static_cast<WORD>(v));
    t.push_back(item.id);
    t.push_back(0xFFFF), t.push_back(item.atom);
    string(item.text);
    t.push_back(0);  // no creation data
  }
  return t;
}

INT_PTR CALLBACK TakeFocus(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST(StandinDialogs, ATemplatesControlsAreMadeInItsOrderWithTheDialogsFontAndTheFocusOnTheFirstTabStop) {
  standin::Reset();
  const std::vector<WORD> t = Template();
  const int gdi = standin::LiveGdiObjects();
  const HWND dialog =
      CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(t.data()), nullptr, &TakeFocus, 0);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(standin::TextOf(dialog), u"Title");
  EXPECT_EQ(GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0)
      << "the template's extended style is not used to create the dialog (DLGTEMPLATE)";
  const auto children = standin::Children(dialog);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(GetDlgCtrlID(children[0]), 100) << "the first item on top";
  EXPECT_EQ(standin::ClassOf(children[0]), u"BUTTON");
  EXPECT_EQ(standin::ClassOf(children[1]), u"STATIC");
  EXPECT_EQ(standin::TextOf(children[1]), u"Text");
  EXPECT_EQ(GetWindowLongPtrW(children[0], GWL_EXSTYLE), 0);
  EXPECT_EQ(std::u16string(standin::LogFontOf(standin::FontOf(children[1])).lfFaceName), u"Segoe UI");
  EXPECT_EQ(GetFocus(), children[0]);
  DestroyWindow(dialog);
  EXPECT_EQ(standin::LiveGdiObjects(), gdi) << "the dialog's font stays";
}

}  // namespace
