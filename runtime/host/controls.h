// The FLTK widgets that stand for the forms' controls.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_RGB_Image.H>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rt/forms.h"
#include "rt/layout.h"
#include "rt/platform.h"
#include "window.h"

namespace rt::host {

// A design colour, or a system colour in the host's palette.
Fl_Color FltkColour(Colour colour);

// FLTK draws "@..." in labels as symbols, and "&x" in buttons as a
// shortcut; captions are plain text.
std::string PlainLabel(const Text& caption, ControlKind kind);

// Whether the key being handled copies a window's text: Ctrl+C or Ctrl+Insert.
bool IsCopyKey();

// Whether a window's callback, now running, is a close request. FLTK calls it
// for Esc too, when no control took the key.
bool IsCloseRequest();

// What a top-level window reports to the runtime before FLTK handles it.
class WindowEvents {
 public:
  // True when the event was used up.
  virtual bool OnEvent(int event) = 0;
  virtual void OnDestroyed() = 0;  // by another X client
  // Minimized, or unmapped by another client: true when it is to be shown again.
  virtual bool OnMinimized() = 0;

 protected:
  ~WindowEvents() = default;
};

// A top-level window whose X window the runtime creates (see window.h).
// Single-buffered: each form is drawn once, and the double buffer's
// extension cost a tenth of the start-up.
class FormWindow : public Fl_Window {
 public:
  FormWindow(int x, int y, int w, int h);
  ~FormWindow() override;
  // `controls` is published on the window before it is mapped.
  void Map(const WindowHints& hints, const std::string& controls);
  void show() override;
  const WindowHints& hints() const { return hints_; }
  void SetEvents(WindowEvents* events) { events_ = events; }
  WindowEvents* events() const { return events_; }
  bool destroyed() const { return destroyed_; }
  void MarkDestroyed() { destroyed_ = true; }
  // The FormWindow of an X window, or null.
  static FormWindow* Find(unsigned long xid);

 private:
  WindowHints hints_;
  std::string controls_;
  WindowEvents* events_ = nullptr;  // not owned
  bool destroyed_ = false;
};

// Command button with the default (Enter) frame; reports when it takes the focus.
class CommandButton : public Fl_Button {
 public:
  CommandButton(int x, int y, int w, int h, bool isDefault);
  int handle(int event) override;
  std::function<void()> onFocus;

 protected:
  void draw() override;

 private:
  bool default_;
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
  // The pixels the caption takes, drawn as draw() draws it.
  void Extent(int& width, int& height) const;

 protected:
  void draw() override;  // text from the box's edges, without FLTK's 3-pixel inset
};

class PictureBox : public Fl_Box {
 public:
  PictureBox(int x, int y, int w, int h, Fl_RGB_Image* image);

 protected:
  void draw() override;  // the picture at the box's corner, without FLTK's label inset
};

// A line as the band it paints.
class LineWidget : public Fl_Widget {
 public:
  LineWidget(const PixelRect& band, Colour colour);

 protected:
  void draw() override;
};

// The form's menu bar: top-level entries without sub-items, one of which the
// keyboard mode may highlight.
class MenuBar : public Fl_Widget {
 public:
  MenuBar(int x, int y, int w, int h);
  void SetEntries(std::vector<std::string> captions);
  void SetHighlighted(std::optional<std::size_t> entry);
  std::optional<std::size_t> highlighted() const { return highlighted_; }
  // The entry's box in window coordinates.
  PixelRect EntryBox(std::size_t entry) const;
  std::function<void(std::size_t)> onChoose;
  int handle(int event) override;

 protected:
  void draw() override;

 private:
  std::vector<std::string> captions_;
  std::optional<std::size_t> highlighted_;
};

}  // namespace rt::host
