// The host's message box and the end of the program.
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "display.h"
#include "fltk_widgets.h"
#include "rt/platform.h"
#include "rt/twips.h"

namespace rt::platform {

// Builds the box on the stack and waits in a nested event loop until a callback sets `done`. The
// label and button are declared after the window, so they are destroyed first and the window never
// deletes a stack object.
MessageResult ShowMessageBox(const Text& prompt, MessageButtons /*only Ok*/, const Text& title) {
  using host::Dpi;
  const auto px = [](int twips) { return TwipsToPixels(twips, Dpi()); };
  const host::FontChoice font = host::FontFor(nullptr);
  const std::string text = host::EscapeSymbols(ToUtf8(prompt));

  // fl_measure uses the current font, so the label's font has to be set before it.
  fl_font(font.face, font.size);
  int textW = px(6000), textH = 0;  // wrap long messages at about four inches
  // textW goes in as the wrapping width and comes back as the width used, so a short prompt gives
  // a narrower box.
  fl_measure(text.c_str(), textW, textH, 0);
  const int margin = px(180), buttonW = px(1125), buttonH = px(345);
  // At 96 dpi the margin is 12 and the button 75 by 23, so text 50 wide gives max(50, 75) + 24 =
  // 99.
  const int width = std::max(textW, buttonW) + 2 * margin;
  const int height = margin + textH + margin + buttonH + margin;

  host::FormWindow window(0, 0, width, height);
  window.begin();
  host::LabelBox label(margin, margin, textW, textH, Alignment::LeftJustify);
  label.copy_label(text.c_str());
  label.labelfont(font.face);
  label.labelsize(font.size);
  host::CommandButton ok((width - buttonW) / 2, height - margin - buttonH, buttonW, buttonH, true, true);
  ok.label("OK");
  ok.labelfont(font.face);
  ok.labelsize(font.size);
  window.end();
  bool done = false;
  ok.callback([](Fl_Widget*, void* flag) { *static_cast<bool*>(flag) = true; }, &done);
  window.callback([](Fl_Widget*, void* flag) {
    // FLTK also runs a window's callback for Escape; that case leaves the flag alone here.
    if (!(Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)) *static_cast<bool*>(flag) = true;
  }, &done);

  const std::string caption = ToUtf8(title);
  window.copy_label(caption.c_str());
  window.set_modal();
  host::WindowHints hints;
  hints.dialog = true;
  hints.modal = true;
  // Centred on the screen.
  window.position((Fl::w() - width) / 2, (Fl::h() - height) / 2);
  hints.manualPosition = true;
  window.Map(hints);
  ok.take_focus();
  // The property needs an X window, so this comes after Map.
  host::PublishControls(window, "message\t-1\tLabel\t" + std::to_string(label.x()) + ' ' + std::to_string(label.y()) +
                                    ' ' + std::to_string(label.w()) + ' ' + std::to_string(label.h()) +
                                    "\tvisible\t" + ToUtf8(prompt) + "\nOK\t-1\tCommandButton\t" +
                                    std::to_string(ok.x()) + ' ' + std::to_string(ok.y()) + ' ' +
                                    std::to_string(ok.w()) + ' ' + std::to_string(ok.h()) + "\tvisible\tOK\n");
  while (!done && window.shown()) Fl::wait();
  window.hide();
  return MessageResult::Ok;
}

// Hiding a window takes it off FLTK's list of shown windows, which is what ends the loop.
void EndProgram() {
  while (Fl_Window* window = Fl::first_window()) window->hide();
  // Waits until the X server has handled the hide requests still queued.
  if (fl_display) XSync(fl_display, False);
  // _Exit flushes no streams and runs no destructors or atexit handlers, so buffered output is
  // written here.
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace rt::platform
