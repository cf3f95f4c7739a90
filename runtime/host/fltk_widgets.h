// The FLTK widgets that stand for the forms' controls.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_RGB_Image.H>

#include <memory>
#include <string>

#include "rt/forms.h"
#include "x11_window.h"

namespace rt::host {

Fl_Color FltkColour(Colour bgr);

// FLTK draws "@..." in labels as symbols; captions are plain text.
std::string EscapeSymbols(const std::string& utf8);

// The application icon, decoded once.
const Image& AppIconImage();
Fl_RGB_Image* AppIcon();

// A top-level window whose X window the runtime creates (see x11_window.h).
class FormWindow : public Fl_Double_Window {
 public:
  FormWindow(int x, int y, int w, int h);
  void Map(const WindowHints& hints);
  void show() override;

 private:
  WindowHints hints_;
};

// Command button with the default (Enter) and cancel (Esc) roles.
class CommandButton : public Fl_Button {
 public:
  CommandButton(int x, int y, int w, int h, bool isDefault, bool isCancel);
  int handle(int event) override;

 protected:
  void draw() override;

 private:
  bool default_;
  bool cancel_;
};

// A captioned group box; its caption sits on the top edge.
class FrameGroup : public Fl_Group {
 public:
  FrameGroup(int x, int y, int w, int h);

 protected:
  void draw() override;
};

// Static text, wrapped within its box, never taking focus.
class LabelBox : public Fl_Box {
 public:
  LabelBox(int x, int y, int w, int h, Alignment alignment);

 protected:
  void draw() override;  // text from the box's edges, without FLTK's 3-pixel inset
};

class PictureBox : public Fl_Box {
 public:
  PictureBox(int x, int y, int w, int h);
  void SetImage(Fl_RGB_Image* image, bool autoSize);
};

// A straight line between two points, `width` pixels wide.
class LineWidget : public Fl_Widget {
 public:
  LineWidget(int x1, int y1, int x2, int y2, int width, Colour colour);

 protected:
  void draw() override;

 private:
  int x1_, y1_, x2_, y2_, width_;
};

}  // namespace rt::host
