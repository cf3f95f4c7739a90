// The benchmark's floor: the notice window drawn by hand with Xlib and Xft,
// the least a program can do to show what Pellorn shows. The same texts,
// frame, menu bar and button look at 96 DPI, placed by the window's own plan
// (notice_plan.h, written from rt::LayoutAt over its design), the same
// window hints and published controls; every atom in one request, the font
// opened from its file without fontconfig's configuration. Stays until killed.
#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <limits.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "notice_plan.h"

namespace {

// Opened by path, with no fallback: if the file cannot be opened, main() returns 1.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
using notice_plan::kMenu;
using notice_plan::kPixelSize;
using notice_plan::kWidth;
// The plan's y values start below the menu bar, so the window is taller by kMenu and the drawing
// code adds kMenu to each control's y.
constexpr int kHeight = notice_plan::kClientHeight + kMenu;
// A menu bar entry as wide as the host's toolkit lays out "About".
constexpr int kMenuEntryWidth = 42;

// Indexes both kAtomNames and the atoms array in main(), so the enumerators and the names must
// stay in the same order. The array size catches a surplus name but not a swapped pair.
enum AtomIndex { kMotif, kDelete, kProtocols, kPid, kState, kSkipTaskbar, kSkipPager, kType, kNormal, kIcon,
                 kName, kUtf8, kControls, kAtomCount };
const char* kAtomNames[kAtomCount] = {"_MOTIF_WM_HINTS", "WM_DELETE_WINDOW", "WM_PROTOCOLS", "_NET_WM_PID",
                                      "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                                      "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_ICON",
                                      "_NET_WM_NAME", "UTF8_STRING", "_PELLORN_CONTROLS"};

// The _PELLORN_CONTROLS lines, as the program publishes its controls.
std::string ControlsText() {
  // Each line has seven tab-separated fields: name, index, kind, rectangle, visibility, caption
  // and focus. The last tab is written even when the focus field is empty, so the field count
  // stays fixed. Menu entries sit above the client origin, hence y = -kMenu, and take successive x
  // positions 0, 42, 84 in the order of kControls, which Paint() repeats.
  std::string text;
  int menuX = 0;
  for (const notice_plan::Control& c : notice_plan::kControls) {
    const bool menu = c.kind == notice_plan::Kind::Menu;
    const int x = menu ? menuX : c.x, y = menu ? -kMenu : c.y, w = menu ? kMenuEntryWidth : c.w, h = menu ? kMenu : c.h;
    if (menu) menuX += kMenuEntryWidth;
    text += std::string(c.name) + '\t' + std::to_string(c.index) + '\t' + c.kindName + '\t' + std::to_string(x) + ' ' +
            std::to_string(y) + ' ' + std::to_string(w) + ' ' + std::to_string(h) + '\t' +
            (c.visible ? "visible" : "hidden") + '\t' + c.caption + '\t' + (c.focused ? "focused" : "") + '\n';
  }
  return text;
}

struct Painter {
  Display* d;
  Window w;
  GC gc;
  XftDraw* draw;
  XftFont* font;
  XftColor black;

  void Fill(unsigned long pixel, int x, int y, int width, int height) {
    XSetForeground(d, gc, pixel);
    XFillRectangle(d, w, gc, x, y, width, height);
  }
  // One ring of a frame: top and left in one colour, then bottom and right
  // inside them in the other.
  void Ring(unsigned long topLeft, unsigned long bottomRight, int x, int y, int width, int height) {
    // The four strips cover the ring without painting a pixel twice. For 10 by 5 at the origin:
    // the top takes x 0 to 9, the left y 1 to 4, the bottom x 1 to 9 in row 4, and the right y 1
    // to 3 in column 9. The top right and bottom left corners therefore get the topLeft colour.
    Fill(topLeft, x, y, width, 1);
    Fill(topLeft, x, y + 1, 1, height - 1);
    Fill(bottomRight, x + 1, y + height - 1, width - 1, 1);
    Fill(bottomRight, x + width - 1, y + 1, 1, height - 2);
  }
  // Returns the advance, not the width of the inked pixels, so side bearings and trailing spaces
  // count when text is centred.
  int Width(const char* text) {
    XGlyphInfo extents;
    XftTextExtentsUtf8(d, font, reinterpret_cast<const FcChar8*>(text), static_cast<int>(std::strlen(text)), &extents);
    return extents.xOff;
  }
  // Text from the top of its box; centred horizontally when asked.
  void Text(const char* text, int x, int y, int width, bool centred) {
    // Text is not clipped to its box: a caption wider than the box gives a negative offset and
    // spills over both sides. Xft places text by its baseline, so the ascent is added to the top
    // of the box.
    const int left = centred ? x + (width - Width(text)) / 2 : x;
    XftDrawStringUtf8(draw, &black, font, left, y + font->ascent, reinterpret_cast<const FcChar8*>(text),
                      static_cast<int>(std::strlen(text)));
  }
  // Text centred in its box both ways.
  void Centred(const char* text, int x, int y, int width, int height) {
    const int lineHeight = font->ascent + font->descent;
    Text(text, x, y + (height - lineHeight) / 2, width, true);
  }

  // The frame: an engraved line, its caption on the top edge.
  void Frame(const notice_plan::Control& c) {
    // The line starts half a font size down so that it runs through the middle of the caption, and
    // the height shrinks by the same amount to keep the bottom edge at c.y + c.h.
    const int half = kPixelSize / 2, frameX = c.x, frameY = c.y + kMenu;
    Ring(0xC9C9C9, 0xFDFDFD, frameX, frameY + half, c.w, c.h - half);
    // The same two colours swapped, one pixel further in, make the line look engraved.
    Ring(0xFDFDFD, 0xC9C9C9, frameX + 1, frameY + half + 1, c.w - 2, c.h - half - 2);
    const int captionW = Width(c.caption);
    // Erases the line behind the caption, with 2 pixels to spare on each side: the gap starts at 6
    // and the text at 8. It has to come after both rings and before the text.
    Fill(0xF0F0F0, frameX + 6, frameY, captionW + 4, kPixelSize + 1);
    Centred(c.caption, frameX + 8, frameY, captionW, kPixelSize + 1);
  }
  // The button: raised edges, its caption, and the focus dotted inside.
  void Button(const notice_plan::Control& c) {
    const int bx = c.x, by = c.y + kMenu, bw = c.w, bh = c.h;
    // Each fill covers all but an edge of the one before, so the order makes the bevel. What
    // remains is black on the outer right and bottom, near-white on the outer top and left, two
    // greys in the same arrangement one pixel in, and the face in the middle.
    Fill(0x000000, bx, by, bw, bh);
    Fill(0xFDFDFD, bx, by, bw - 1, bh - 1);
    Fill(0xE0E0E0, bx + 1, by + 1, bw - 2, bh - 2);
    Fill(0xF5F5F5, bx + 1, by + 1, bw - 3, bh - 3);
    Fill(0xF0F0F0, bx + 2, by + 2, bw - 4, bh - 4);
    Centred(c.caption, bx, by, bw, bh);
    if (!c.focused) return;
    // Keeping only pixels whose x + y is even makes the dots alternate evenly around the corners.
    // The vertical sides start one row later and stop one row earlier than the horizontal ones, so
    // no corner is added twice.
    std::vector<XPoint> dots;
    for (int x = bx + 2; x <= bx + bw - 4; ++x)
      for (int y : {by + 2, by + bh - 4})
        if ((x + y) % 2 == 0) dots.push_back({static_cast<short>(x), static_cast<short>(y)});
    for (int y = by + 3; y < by + bh - 4; ++y)
      for (int x : {bx + 2, bx + bw - 4})
        if ((x + y) % 2 == 0) dots.push_back({static_cast<short>(x), static_cast<short>(y)});
    // The last Fill() left the face colour in the GC, and the caption was drawn with Xft's own
    // colour, so black has to be set here.
    XSetForeground(d, gc, 0);
    XDrawPoints(d, w, gc, dots.data(), static_cast<int>(dots.size()), CoordModeOrigin);
  }

  void Paint() {
    // Clearing everything first lets Paint() run again on each Expose; smoothed text drawn over
    // itself would grow darker.
    Fill(0xF0F0F0, 0, 0, kWidth, kHeight);
    int menuX = 0;
    for (const notice_plan::Control& c : notice_plan::kControls) {
      if (c.kind != notice_plan::Kind::Menu) continue;
      Centred(c.caption, menuX, 0, kMenuEntryWidth, kMenu);
      menuX += kMenuEntryWidth;
    }
    // Stacking follows kPaintOrder, whose entries are indexes into kControls. Menu entries were
    // drawn above and fall to the default case; hidden controls are skipped here though
    // ControlsText() still lists them.
    for (const int slot : notice_plan::kPaintOrder) {
      const notice_plan::Control& c = notice_plan::kControls[slot];
      if (!c.visible) continue;
      switch (c.kind) {
        case notice_plan::Kind::Frame: Frame(c); break;
        case notice_plan::Kind::Label: Text(c.caption, c.x, c.y + kMenu, c.w, false); break;
        case notice_plan::Kind::CommandButton: Button(c); break;
        default: break;
      }
    }
  }
};

// Xlib takes 32-bit format data as an array of long, even where long has 64 bits, so the values
// must not be stored as int. The count is in elements, not bytes.
void SetCardinals(Display* d, Window w, Atom property, Atom type, const std::vector<long>& values) {
  XChangeProperty(d, w, property, type, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(values.data()),
                  static_cast<int>(values.size()));
}

}  // namespace

int main() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  const int screen = DefaultScreen(d);
  Atom atoms[kAtomCount];
  // False creates any atom the server does not know yet, so every entry is usable afterwards.
  XInternAtoms(d, const_cast<char**>(kAtomNames), kAtomCount, False, atoms);

  // Setting the event mask at creation means the Expose caused by mapping cannot be missed.
  XSetWindowAttributes attr{};
  attr.background_pixel = 0xF0F0F0;
  attr.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | FocusChangeMask |
                    ButtonPressMask | ButtonReleaseMask | PointerMotionMask | PropertyChangeMask;
  const Window w = XCreateWindow(d, RootWindow(d, screen), 0, 0, kWidth, kHeight, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWBackPixel | CWEventMask, &attr);

  XSizeHints size{};
  size.flags = PMinSize | PMaxSize | PWinGravity;
  // Equal minimum and maximum sizes tell the window manager that the window cannot be resized.
  size.min_width = size.max_width = kWidth;
  size.min_height = size.max_height = kHeight;
  size.win_gravity = StaticGravity;
  XWMHints wm{};
  wm.flags = InputHint | StateHint;
  wm.input = True;
  wm.initial_state = NormalState;
  // Xlib wants writable char pointers. name points into this string, which must stay unchanged
  // until the last property is set from it.
  std::string caption = notice_plan::kCaption;
  char* name = caption.data();
  char instance[] = "pellorn", className[] = "Pellorn";
  XClassHint classHint{instance, className};
  char host[HOST_NAME_MAX + 1] = {};
  // One byte less than the zeroed buffer, so the name stays terminated even if it is cut short.
  gethostname(host, sizeof host - 1);
  char* hostList[] = {host};
  XTextProperty machine{}, title{};
  XStringListToTextProperty(hostList, 1, &machine);
  char* nameList[] = {name};
  XStringListToTextProperty(nameList, 1, &title);
  XSetWMProperties(d, w, &title, &title, nullptr, 0, &size, &wm, &classHint);
  XSetWMClientMachine(d, w, &machine);
  XSetWMProtocols(d, w, &atoms[kDelete], 1);
  // A process id means something only together with the host name set in WM_CLIENT_MACHINE above.
  SetCardinals(d, w, atoms[kPid], XA_CARDINAL, {static_cast<long>(getpid())});
  // The flags value 3 marks the functions and decorations fields as given: the functions are move
  // (4) and close (32), and the decorations are 0, none.
  SetCardinals(d, w, atoms[kMotif], atoms[kMotif], {3, (1L << 2) | (1L << 5), 0, 0, 0});
  SetCardinals(d, w, atoms[kState], XA_ATOM,
               {static_cast<long>(atoms[kSkipTaskbar]), static_cast<long>(atoms[kSkipPager])});
  SetCardinals(d, w, atoms[kType], XA_ATOM, {static_cast<long>(atoms[kNormal])});
  // The icon format is width, height, then one ARGB value per pixel. resize() keeps the first two
  // elements and fills the other 1024 with one opaque colour.
  std::vector<long> icon{32, 32};
  icon.resize(2 + 32 * 32, 0xFF3060A0);
  SetCardinals(d, w, atoms[kIcon], XA_CARDINAL, icon);
  XChangeProperty(d, w, atoms[kName], atoms[kUtf8], 8, PropModeReplace, reinterpret_cast<unsigned char*>(name),
                  static_cast<int>(std::strlen(name)));
  const std::string controls = ControlsText();
  XChangeProperty(d, w, atoms[kControls], atoms[kUtf8], 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(controls.data()), static_cast<int>(controls.size()));
  // Mapped only once the properties are in place, since a window manager reads them when the
  // window is mapped. The font is opened afterwards; the Expose waits in the queue until the loop
  // below.
  XMapWindow(d, w);

  // The rendering this system's font configuration gives, with the display's Xft resources.
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(kFontFile));
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, kPixelSize);
  FcPatternAddInteger(pattern, FC_HINT_STYLE, FC_HINT_SLIGHT);
  FcPatternAddInteger(pattern, FC_LCD_FILTER, FC_LCD_DEFAULT);
  // Fills in only what the pattern does not set yet, so the file, size, hint style and filter
  // added above stand.
  XftDefaultSubstitute(d, screen, pattern);
  // Values follow the member order of Painter. The colour starts empty and must be allocated
  // before the first Paint().
  Painter painter{d, w, XCreateGC(d, w, 0, nullptr), XftDrawCreate(d, w, DefaultVisual(d, screen),
                                                                   DefaultColormap(d, screen)),
                  XftFontOpenPattern(d, pattern), {}};
  if (!painter.font) return 1;
  XRenderColor black{0, 0, 0, 0xFFFF};
  XftColorAllocValue(d, DefaultVisual(d, screen), DefaultColormap(d, screen), &black, &painter.black);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    // A count above zero means more Expose events of the same series follow. With counts 2, 1, 0
    // the window is painted once, in full, on the last.
    if (e.type == Expose && e.xexpose.count == 0) {
      painter.Paint();
      XFlush(d);
    }
  }
}
