// The FLTK widgets that stand for the forms' controls.
#include "fltk_widgets.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdlib>

#include "rt/icon.h"

namespace rt::host {

Fl_Color FltkColour(Colour bgr) {
  // Red is in the low byte and blue in the third: 0x000000FF is pure red.
  return fl_rgb_color(static_cast<uchar>(bgr & 0xFF), static_cast<uchar>((bgr >> 8) & 0xFF),
                      static_cast<uchar>((bgr >> 16) & 0xFF));
}

std::string EscapeSymbols(const std::string& utf8) {
  // FLTK draws "@@" as one "@", so "a@b" becomes "a@@b". Going byte by byte is fine in UTF-8,
  // where no byte of a longer character equals "@".
  std::string out;
  for (char c : utf8) {
    out += c;
    if (c == '@') out += '@';
  }
  return out;
}

const Image& AppIconImage() {
  // Decoded on the first call and kept; if decoding throws, the next call tries again.
  static const Image image = DecodeIco(AppIconFile());
  return image;
}

Fl_RGB_Image* AppIcon() {
  static std::unique_ptr<Fl_RGB_Image> icon = [] {
    const Image& image = AppIconImage();
    // Fl_RGB_Image keeps a pointer to these bytes instead of copying them, so the buffer is static
    // and must not change once the image is made. Each pixel turns from ARGB to RGBA order:
    // 0xFF102030 becomes 10 20 30 FF.
    static std::vector<uchar> rgba;
    for (std::uint32_t p : image.argb) {
      rgba.insert(rgba.end(), {static_cast<uchar>(p >> 16), static_cast<uchar>(p >> 8), static_cast<uchar>(p),
                               static_cast<uchar>(p >> 24)});
    }
    return std::make_unique<Fl_RGB_Image>(rgba.data(), image.width, image.height, 4);
  }();
  // The static pointer keeps ownership; callers must not delete the icon.
  return icon.get();
}

FormWindow::FormWindow(int x, int y, int w, int h) : Fl_Double_Window(x, y, w, h) { end(); }

void FormWindow::Map(const WindowHints& hints) {
  hints_ = hints;
  if (!hints.manualPosition) Fl_Double_Window::position(0, 0);  // the window system places it
  // Set after the move above, since moving a window from the program sets this flag itself.
  force_position(hints.manualPosition ? 1 : 0);
  show();
}

void FormWindow::show() {
  if (shown()) {
    Fl_Double_Window::show();  // raises it
    return;
  }
  // Uses the hints Map() stored, which is why it stores them before calling show().
  CreateAndMap(*this, hints_);
}

CommandButton::CommandButton(int x, int y, int w, int h, bool isDefault, bool isCancel)
    : Fl_Button(x, y, w, h), default_(isDefault), cancel_(isCancel) {}

int CommandButton::handle(int event) {
  // FLTK sends FL_SHORTCUT when the focused widget did not use the key. active_r() and visible_r()
  // look at the parents too, so a button in a disabled or hidden group does not answer.
  if (event == FL_SHORTCUT && active_r() && visible_r()) {
    const int key = Fl::event_key();
    if ((default_ && (key == FL_Enter || key == FL_KP_Enter)) || (cancel_ && key == FL_Escape)) {
      do_callback();
      return 1;
    }
  }
  // Returning 1 here keeps the key from going on as a shortcut, which would click the default
  // button instead of the focused one.
  if (event == FL_KEYBOARD && Fl::focus() == this && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
    do_callback();  // Enter clicks the focused button, as Space does
    return 1;
  }
  return Fl_Button::handle(event);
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
  const int half = labelsize() / 2;
  fl_draw_box(FL_ENGRAVED_FRAME, x(), y() + half, w(), h() - half, color());
  int textW = 0, textH = 0;
  measure_label(textW, textH);
  const int textX = x() + std::max(8, labelsize() * 2 / 3);
  fl_color(color());
  // Opens a gap in the frame's top line for the caption, so it is painted between the two.
  fl_rectf(textX - 2, y(), textW + 4, labelsize() + 1);
  draw_label(textX, y(), textW, labelsize() + 1, FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  draw_children();
}

LabelBox::LabelBox(int x, int y, int w, int h, Alignment alignment) : Fl_Box(x, y, w, h) {
  box(FL_NO_BOX);  // labels paint no background of their own, so overlapping labels stay readable
  const Fl_Align horizontal = alignment == Alignment::RightJustify ? FL_ALIGN_RIGHT
                              : alignment == Alignment::Center    ? 0
                                                                  : FL_ALIGN_LEFT;
  align(FL_ALIGN_TOP | horizontal | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_CLIP);
}

void LabelBox::draw() { draw_label(x(), y(), w(), h(), align()); }

PictureBox::PictureBox(int x, int y, int w, int h) : Fl_Box(x, y, w, h) { box(FL_NO_BOX); }

void PictureBox::SetImage(Fl_RGB_Image* image, bool autoSize) {
  this->image(image);
  align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
  // A null image leaves the box at its size.
  if (autoSize && image) size(image->w(), image->h());
}

// The box covers both points plus the line's width: from (10, 20) to (50, 20) at width 3 it is 43
// by 3 pixels.
LineWidget::LineWidget(int x1, int y1, int x2, int y2, int width, Colour colour)
    : Fl_Widget(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + width, std::abs(y2 - y1) + width),
      x1_(x1), y1_(y1), x2_(x2), y2_(y2), width_(width) {
  color(FltkColour(colour));
  clear_visible_focus();
}

void LineWidget::draw() {
  fl_color(color());
  fl_line_style(FL_SOLID, width_);
  // A line `width_` wide lies below and right of its points, inside its box.
  const int shift = width_ / 2;
  // FLTK centres a wide line on its points. In that example the shift is 1, so the line runs along
  // y 21 and fills rows 20 to 22.
  fl_line(x1_, y1_ + shift, x2_, y2_ + shift);
  // The line style is shared drawing state; without the reset, later widgets would draw with this
  // width.
  fl_line_style(0);
}

}  // namespace rt::host
