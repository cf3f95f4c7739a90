// The Windows display: DPI, contrast and system colours, the application's
// icons and the forms' fonts at the render plan's sizes.
//
// Icons and fonts are looks, not function: one that cannot be made (the
// resource unreadable, the system out of GDI objects) is null, and the window
// then shows no icon or the system's font. Nothing else fails here.
#pragma once

#include "win32.h"  // first: the Windows headers

#include "rt/forms.h"

namespace rt::win32 {

// The window's DPI: its own on Windows 10, its monitor's on 8.1, else the system's.
int DpiOf(HWND window);
// Whether the user has turned high contrast on.
bool HighContrastOn();
// Whether a WM_SETTINGCHANGE changes what a form's plan is drawn with: the
// window metrics and the message font, or high contrast, as its wParam
// (SystemParametersInfo's action) says; or, from a program, which sends 0
// there, as its area (lParam) "WindowMetrics" says. Windows broadcasts many
// other settings.
bool ChangesThePlan(WPARAM setting, LPARAM area);
// A colour of the plan: the design's, or the system's own (GetSysColor).
COLORREF Resolve(Colour colour);
// Only under per-monitor v2 does Windows scale the frame and the menu bar
// with the window's DPI; otherwise they keep the system's metrics.
bool FrameFollowsDpi();
// The application icon at `size` pixels, scaled smoothly from the one image
// of the resources; a fresh copy that the caller owns, or null.
Icon AppIcon(int size);
// The design's font, or else the system's message font, `pixels` high (the
// em); or null.
Font FontAt(int pixels, const FontDesign* design);

}  // namespace rt::win32
