// The FLTK widgets that stand for the forms' controls.
#include "controls.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>

#include "display.h"
#include "rt/error.h"

namespace rt::host {
namespace {

// The list is made on first use. It holds plain pointers and owns none: the FormWindow constructor
// adds itself and the destructor takes itself out, so Find() does not meet a destroyed window.
std::vector<FormWindow*>& Windows() {
  static std::vector<FormWindow*> windows;
  return windows;
}

// Hands each event to the runtime's handler of its window before FLTK sees
// it. Every callback of a form runs inside, so this is where an error that
// event code raises stops, before it unwinds through FLTK.
int Dispatch(int event, Fl_Window* window) {
  try {
    auto* form = dynamic_cast<FormWindow*>(window);
    // A window that is not a FormWindow gives a null `form`, and like a form without events it
    // goes straight to FLTK. Returning 1 marks the event as used, so the widgets do not get it.
    if (form && form->events() && form->events()->OnEvent(event)) return 1;
    // This must be handle_(), FLTK's own delivery: Fl::handle() would call the installed dispatch
    // function again and recurse.
    return Fl::handle_(event, window);
  } catch (...) {
    EndOnEscapedError();
  }
}

}  // namespace

Fl_Color FltkColour(Colour colour) {
  // Red is in the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
  const Colour bgr = IsSystemColour(colour) ? SystemColourValue(colour) : colour;
  return fl_rgb_color(static_cast<uchar>(bgr & 0xFF), static_cast<uchar>((bgr >> 8) & 0xFF),
                      static_cast<uchar>((bgr >> 16) & 0xFF));
}

std::string PlainLabel(const Text& caption, ControlKind kind) {
  return ToUtf8(LiteralCaption(caption, kind == ControlKind::CommandButton ? u"@&" : u"@"));
}

bool IsCopyKey() {
  // FL_CTRL is tested as one bit, so Ctrl with Shift held as well still counts.
  return (Fl::event_state() & FL_CTRL) && (Fl::event_key() == 'c' || Fl::event_key() == FL_Insert);
}

bool IsCloseRequest() { return !(Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape); }

FormWindow::FormWindow(int x, int y, int w, int h) : Fl_Window(x, y, w, h) {
  // The base constructor made this window FLTK's current group; without end(), widgets created
  // later would be added to it by themselves.
  end();
  if (Fl::event_dispatch() != &Dispatch) Fl::event_dispatch(&Dispatch);
  Windows().push_back(this);
}

FormWindow::~FormWindow() { Windows().erase(std::remove(Windows().begin(), Windows().end(), this), Windows().end()); }

FormWindow* FormWindow::Find(unsigned long xid) {
  // shown() is tested first because a window not yet shown has no X window to compare.
  for (FormWindow* window : Windows())
    if (window->shown() && fl_xid(window) == xid) return window;
  return nullptr;
}

void FormWindow::Map(const WindowHints& hints, const std::string& controls) {
  hints_ = hints;
  controls_ = controls;
  if (!hints.manualPosition) Fl_Window::position(0, 0);  // the window system places it
  // Moving a window from the program sets FLTK's forced-position flag, so the flag is written
  // after the move above, and both before show() creates the window.
  force_position(hints.manualPosition ? 1 : 0);
  show();
}

void FormWindow::show() {
  if (shown()) {
    Fl_Window::show();  // raises it
    return;
  }
  // The first show creates the X window here instead of in Fl_Window::show(), with the hints and
  // controls that Map() stored beforehand.
  CreateAndMap(*this, hints_, controls_);
}

CommandButton::CommandButton(int x, int y, int w, int h, bool isDefault) : Fl_Button(x, y, w, h), default_(isDefault) {}

int CommandButton::handle(int event) {
  // The button handles the event first, so a refused focus is not reported.
  const int used = Fl_Button::handle(event);
  if (event == FL_FOCUS && used && onFocus) onFocus();
  return used;
}

void CommandButton::draw() {
  Fl_Button::draw();
  if (default_) {
    fl_color(FL_FOREGROUND_COLOR);
    fl_rect(x(), y(), w(), h());
  }
}

FrameGroup::FrameGroup(int x, int y, int w, int h) : Fl_Group(x, y, w, h) {
  box(FL_NO_BOX);
  align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
}

void FrameGroup::draw() {
  fl_font(labelfont(), labelsize());
  // The frame starts half a label size down so that its top line runs behind the caption: at size
  // 12 it begins at y() + 6 and is 6 pixels shorter than the widget.
  const int half = labelsize() / 2;
  fl_draw_box(FL_ENGRAVED_FRAME, x(), y() + half, w(), h() - half, color());
  int textW = 0, textH = 0;
  measure_label(textW, textH);
  const int textX = x() + std::max(8, labelsize() * 2 / 3);
  fl_color(color());
  // Clears the frame line behind the caption, with 2 pixels to spare on each side, so it must come
  // after the frame and before the text.
  fl_rectf(textX - 2, y(), textW + 4, labelsize() + 1);
  draw_label(textX, y(), textW, labelsize() + 1, FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  draw_children();
}

LabelBox::LabelBox(int x, int y, int w, int h, Alignment alignment) : Fl_Box(x, y, w, h) {
  box(FL_NO_BOX);  // labels paint no background of their own, so overlapping labels stay readable
  // FLTK centres text when neither the left nor the right bit is set, hence the 0.
  const Fl_Align horizontal = alignment == Alignment::RightJustify ? FL_ALIGN_RIGHT
                              : alignment == Alignment::Center    ? 0
                                                                  : FL_ALIGN_LEFT;
  align(FL_ALIGN_TOP | horizontal | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_CLIP);
}

void LabelBox::Extent(int& width, int& height) const {
  // What draw_label() measures: the label's font, wrapped at the box's width.
  width = w();
  // fl_measure() reads `width` as the wrapping limit and overwrites it with the width the text
  // takes. It measures in the current font, which is why the font is set first.
  height = 0;
  fl_font(labelfont(), labelsize());
  fl_measure(label() ? label() : "", width, height, 0);
}

void LabelBox::draw() { draw_label(x(), y(), w(), h(), align()); }

PictureBox::PictureBox(int x, int y, int w, int h, Fl_RGB_Image* image) : Fl_Box(x, y, w, h) {
  box(FL_NO_BOX);
  // The widget keeps the pointer without owning the image, so the image must outlive it.
  this->image(image);
  align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
}

void PictureBox::draw() {
  if (image()) image()->draw(x(), y());
}

LineWidget::LineWidget(const PixelRect& band, Colour colour) : Fl_Widget(band.x, band.y, band.w, band.h) {
  color(FltkColour(colour));
  clear_visible_focus();
}

void LineWidget::draw() {
  fl_color(color());
  fl_rectf(x(), y(), w(), h());
}

MenuBar::MenuBar(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {
  box(FL_FLAT_BOX);
  clear_visible_focus();
}

void MenuBar::SetEntries(std::vector<std::string> captions) {
  // The highlight stays as it was; an index past the new captions lights nothing, since draw()
  // compares it with existing entries.
  captions_ = std::move(captions);
  redraw();
}

void MenuBar::SetHighlighted(std::optional<std::size_t> entry) {
  if (entry == highlighted_) return;
  highlighted_ = entry;
  redraw();
}

// Boxes are laid out from the left, each as wide as its text plus padding on both sides. At label
// size 12 the padding is 8, so texts 30 and 40 pixels wide get boxes of 46 and 56, the second
// starting at x() + 46. handle() and draw() both use this, so clicks match what is painted.
PixelRect MenuBar::EntryBox(std::size_t entry) const {
  fl_font(labelfont(), labelsize());
  const int pad = std::max(4, labelsize() * 2 / 3);
  int left = x();
  for (std::size_t i = 0; i < captions_.size(); ++i) {
    int width = 0, height = 0;
    fl_measure(captions_[i].c_str(), width, height, 0);
    const PixelRect box{left, y(), width + 2 * pad, h()};
    if (i == entry) return box;
    left += box.w;
  }
  return {};
}

int MenuBar::handle(int event) {
  if (event == FL_PUSH) {
    for (std::size_t i = 0; i < captions_.size(); ++i) {
      const PixelRect box = EntryBox(i);
      // The right edge is excluded because it is the next entry's left edge.
      if (Fl::event_x() >= box.x && Fl::event_x() < box.x + box.w) {
        if (onChoose) onChoose(i);
        return 1;
      }
    }
    // A press beyond the last entry is used up too, without a choice.
    return 1;
  }
  return Fl_Widget::handle(event);
}

void MenuBar::draw() {
  draw_box();
  for (std::size_t i = 0; i < captions_.size(); ++i) {
    const PixelRect box = EntryBox(i);
    // An empty `highlighted_` equals no index, so then no entry is lit.
    const bool lit = highlighted_ == i;
    if (lit) {
      fl_color(FL_SELECTION_COLOR);
      fl_rectf(box.x, box.y, box.w, box.h);
    }
    fl_color(lit ? fl_contrast(labelcolor(), FL_SELECTION_COLOR) : labelcolor());
    fl_font(labelfont(), labelsize());
    // The last 0 turns FLTK's symbols off, so "@" is drawn as it stands, as EntryBox() measured
    // it.
    fl_draw(captions_[i].c_str(), box.x, box.y, box.w, box.h, FL_ALIGN_CENTER, nullptr, 0);
  }
}

}  // namespace rt::host
