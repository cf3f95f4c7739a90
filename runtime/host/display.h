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

// Whether the user asked for high contrast, the host's stand-in for the
// system setting: the X resource Pellorn.highContrast set to true, on, yes
// or 1 (xrdb, or the RESOURCE_MANAGER property).
bool HighContrast();

// The 0x00BBGGRR value of a system colour (rt/layout.h) in the host's
// palette, the high-contrast one while HighContrast() holds.
Colour SystemColourValue(Colour colour);

// The FLTK font of a control at `pixels` (the render plan's size): its own
// font, or the runtime's default (a sans-serif).
struct FontChoice {
  Fl_Font face;
  int size;
};
FontChoice FontFor(const FontDesign* font, int pixels);

}  // namespace rt::host
