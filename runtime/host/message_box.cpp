// The host's message box: the prompt above one OK button, modal over its
// owner. Enter, Esc, Space and OK close it; Ctrl+C copies the prompt.
#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "display.h"
#include "clipboard.h"
#include "controls.h"
#include "form_peer.h"
#include "published_controls.h"
#include "rt/layout.h"
#include "rt/platform.h"
#include "rt/twips.h"

namespace rt::host {
namespace {

class MessageBoxWindow final : public WindowEvents {
 public:
  MessageBoxWindow(const Text& prompt, const Text& title, Fl_Window* owner, int dpi);
  ~MessageBoxWindow() { window_.SetEvents(nullptr); }
  void Run();

  bool OnEvent(int event) override;
  void OnDestroyed() override { done_ = true; }
  bool OnMinimized() override { return true; }  // it has no taskbar button either

 private:
  Text prompt_;
  int dpi_;
  FontChoice font_;
  int margin_, textW_, textH_, buttonW_, buttonH_;
  FormWindow window_;
  LabelBox label_;
  CommandButton ok_;
  Fl_Window* owner_;
  bool done_ = false;

  int Px(int twips) const { return TwipsToPixels(twips, dpi_); }
};

MessageBoxWindow::MessageBoxWindow(const Text& prompt, const Text& title, Fl_Window* owner, int dpi)
    : prompt_(prompt),
      dpi_(dpi),
      font_(FontFor(nullptr, PointsToPixels(kDefaultFontPoints, dpi))),
      margin_(Px(180)),
      textW_(Px(6000)),  // long messages wrap at about four inches
      textH_(0),
      buttonW_(Px(1125)),
      buttonH_(Px(345)),
      window_(0, 0, 1, 1),
      label_(0, 0, 1, 1, Alignment::LeftJustify),
      ok_(0, 0, 1, 1, true),
      owner_(owner) {
  window_.add(label_);
  window_.add(ok_);
  label_.copy_label(PlainLabel(prompt, ControlKind::Label).c_str());
  label_.labelfont(font_.face);
  label_.labelsize(font_.size);
  label_.size(textW_, 1);
  label_.Extent(textW_, textH_);
  const int width = std::max(textW_, buttonW_) + 2 * margin_;
  const int height = margin_ + textH_ + margin_ + buttonH_ + margin_;
  window_.size(width, height);
  label_.resize(margin_, margin_, textW_, textH_);
  ok_.resize((width - buttonW_) / 2, height - margin_ - buttonH_, buttonW_, buttonH_);
  ok_.label("OK");
  ok_.labelfont(font_.face);
  ok_.labelsize(font_.size);
  ok_.callback([](Fl_Widget*, void* box) { static_cast<MessageBoxWindow*>(box)->done_ = true; }, this);
  window_.callback([](Fl_Widget*, void* box) {
    if (IsCloseRequest()) static_cast<MessageBoxWindow*>(box)->done_ = true;
  }, this);
  window_.copy_label(ToUtf8(title).c_str());
  window_.SetEvents(this);
  // Centred on the screen.
  window_.position((Fl::w() - width) / 2, (Fl::h() - height) / 2);
}

void MessageBoxWindow::Run() {
  WindowHints hints;
  hints.dialog = true;
  hints.modal = true;
  hints.manualPosition = true;
  hints.owner = owner_;
  const auto rect = [](const Fl_Widget& w) { return PixelRect{w.x(), w.y(), w.w(), w.h()}; };
  window_.Map(hints, DescribeControl("message", -1, "Label", rect(label_), true, ToUtf8(prompt_), "") +
                         DescribeControl("OK", -1, "CommandButton", rect(ok_), true, "OK", "focused"));
  ok_.take_focus();
  while (!done_ && window_.shown() && !window_.destroyed()) Fl::wait();
  if (window_.destroyed())
    ForgetDestroyedWindow(window_);
  else
    window_.hide();
}

bool MessageBoxWindow::OnEvent(int event) {
  if (event != FL_KEYBOARD) return false;
  if (IsCopyKey()) {
    SetClipboardText(prompt_ + u"\n");
    return true;
  }
  const int key = Fl::event_key();
  if (key == FL_Enter || key == FL_KP_Enter || key == FL_Escape || key == ' ') {
    done_ = true;
    return true;
  }
  return false;
}

}  // namespace
}  // namespace rt::host

namespace rt::platform {

MessageResult ShowMessageBox(const Text& prompt, MessageButtons /*only Ok*/, const Text& title, FormPeer* owner) {
  host::MessageBoxWindow box(prompt, title, owner ? host::WindowOf(*owner) : nullptr, host::Dpi());
  // Modal to its owner, as a native box is: the owner takes no input while
  // it shows, and is enabled again before the box goes.
  if (owner) owner->SetEnabled(false);
  box.Run();
  if (owner) owner->SetEnabled(true);
  return MessageResult::Ok;
}

}  // namespace rt::platform
