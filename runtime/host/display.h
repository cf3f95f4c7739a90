// The host's display: opening it, its DPI, and the fonts the forms use.
#pragma once

#include <FL/Enumerations.H>

#include "rt/forms.h"

namespace rt::host {

// Opens the X display named by DISPLAY. False, with one line on stderr, when
// there is none.
bool OpenDisplay();

// The display's DPI: the Xft.dpi resource, else 96.
int Dpi();

// The FLTK font and pixel size of a control: its own font, or the runtime's
// default (a sans-serif 8 pt).
struct FontChoice {
  Fl_Font face;
  int size;
};
FontChoice FontFor(const FontDesign* font, int dpi = Dpi());

// Height of a form's menu bar, in pixels.
int MenuBarHeight();

}  // namespace rt::host
