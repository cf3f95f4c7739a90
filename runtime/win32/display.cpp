// The Windows display: DPI, contrast and system colours, the icons and the
// fonts.
#include "display.h"

#include <cstring>
#include <span>
#include <vector>

#include "rt/error.h"
#include "rt/icon.h"
#include "rt/layout.h"
#include "rt/program.h"

namespace rt::win32 {
namespace {

// Answers what a form's window asks while it is laid out and painted. Functions that older Windows
// lacks are looked up at run time, and a null lookup falls back to older means, for the DPI ending
// at the screen device's. The icon resource is decoded once into a shared image, from which
// AppIcon scales a new copy at each call. No other state is kept, so contrast, system colours and
// the message font are read afresh.
int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

// The one 32 x 32 image of the icon resource, decoded once; empty when it
// cannot be read.
const Image& IconResourceImage() {
  // Runs at the first call only, which needs a Program to exist; a failed read stays an empty
  // image and is not tried again.
  static const Image image = [] {
    const HINSTANCE module = Instance();
    const auto resource = [module](LPCWSTR name, LPCWSTR type) -> std::span<const std::uint8_t> {
      HRSRC found = FindResourceW(module, name, type);
      HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
      const void* bytes = loaded ? LockResource(loaded) : nullptr;
      if (!bytes) return {};
      return {static_cast<const std::uint8_t*>(bytes), SizeofResource(module, found)};
    };
    const auto group = resource(MAKEINTRESOURCEW(Program::Current().Info().icon.resourceId), RT_GROUP_ICON);
    if (group.empty()) return Image{};
    // The group is only a directory: this picks the id of its best entry for 32 x 32, whose pixels
    // are a separate RT_ICON resource.
    const int id = LookupIconIdFromDirectoryEx(const_cast<PBYTE>(group.data()), TRUE, 32, 32, LR_DEFAULTCOLOR);
    try {
      return DecodeIconImage(resource(MAKEINTRESOURCEW(id), RT_ICON));
    } catch (const Error&) {
      return Image{};
    }
  }();
  return image;
}

}  // namespace

int DpiOf(HWND window) {
  if (auto forWindow = SystemFunction<UINT(WINAPI*)(HWND)>(TEXT("user32.dll"), "GetDpiForWindow"))
    return static_cast<int>(forWindow(window));
  using ForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  if (auto forMonitor = SystemFunction<ForMonitor>(TEXT("shcore.dll"), "GetDpiForMonitor")) {
    constexpr int kEffectiveDpi = 0;
    UINT x = 0, y = 0;
    if (SUCCEEDED(forMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), kEffectiveDpi, &x, &y)))
      return static_cast<int>(y);
  }
  return SystemDpi();
}

bool HighContrastOn() {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof contrast;
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

bool ChangesThePlan(WPARAM setting, LPARAM area) {
  // A nonzero action decides alone; only with 0 is the area read as a string.
  if (setting) return setting == SPI_SETNONCLIENTMETRICS || setting == SPI_SETHIGHCONTRAST;
  // The area's letters in either case, as the registry's key names match.
  const auto* name = reinterpret_cast<const WCHAR*>(area);
  const char* wanted = "WindowMetrics";
  // Setting bit 0x20 folds the case of letters. A shorter name fails at its terminator, since 0
  // becomes 0x20, which is no letter, so nothing past its end is read.
  for (; name && *wanted; ++name, ++wanted)
    if ((*name | 0x20) != (*wanted | 0x20)) return false;
  // Refuses a null area, and a longer name that merely begins with the wanted one.
  return name && !*name;
}

COLORREF Resolve(Colour colour) {
  return IsSystemColour(colour) ? GetSysColor(SystemColourIndex(colour)) : ColorRef(colour);
}

bool FrameFollowsDpi() {
  using Context = DPI_AWARENESS_CONTEXT;
  const auto context = SystemFunction<Context(WINAPI*)()>(TEXT("user32.dll"), "GetThreadDpiAwarenessContext");
  const auto equal = SystemFunction<BOOL(WINAPI*)(Context, Context)>(TEXT("user32.dll"), "AreDpiAwarenessContextsEqual");
  // Contexts are opaque handles, so equality is asked of Windows rather than tested with ==.
  return context && equal && equal(context(), DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

Icon AppIcon(int size) {
  if (IconResourceImage().argb.empty()) return nullptr;
  const Image image = ScaleImage(IconResourceImage(), size);
  // A 32-bit colour bitmap with its alpha, and the AND mask from the alpha
  // for what draws without it: 1 where the icon is transparent. Monochrome
  // rows are padded to 16 bits.
  const int stride = (size + 15) / 16 * 2;
  // Starts as all zeros, which is opaque. At size 20 a row takes 35 / 16 * 2 = 4 bytes.
  std::vector<BYTE> maskBits(static_cast<std::size_t>(stride * size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if ((image.argb[static_cast<std::size_t>(y * size + x)] >> 24) < 0x80)
        maskBits[static_cast<std::size_t>(y * stride + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
  BITMAPINFO info{};
  // The negative height makes the rows run top-down, as the image's do, so one memcpy fills them.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const Owned<HBITMAP, &DeleteObject> colour(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  const Owned<HBITMAP, &DeleteObject> mask(CreateBitmap(size, size, 1, 1, maskBits.data()));
  if (!colour || !mask || !bits) return nullptr;
  std::memcpy(bits, image.argb.data(), image.argb.size() * sizeof(std::uint32_t));  // 0xAARRGGBB is BGRA in memory
  // CreateIconIndirect copies both bitmaps, so their owners may delete them on return.
  ICONINFO icon{TRUE, 0, 0, mask.get(), colour.get()};
  return Icon(CreateIconIndirect(&icon));
}

Font FontAt(int pixels, const FontDesign* design) {
  LOGFONTW font{};
  if (design) {
    font.lfWeight = design->weight;
    font.lfItalic = design->italic;
    font.lfUnderline = design->underline;
    font.lfStrikeOut = design->strikethrough;
    font.lfCharSet = static_cast<BYTE>(design->charset);
    MultiByteToWideChar(CP_UTF8, 0, design->name, -1, font.lfFaceName, LF_FACESIZE);
  } else {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    font = metrics.lfMessageFont;
  }
  // Negative asks for the em height, positive for the cell's: 8 points at 96 DPI give -11. Set
  // last, it also replaces the message font's own height.
  font.lfHeight = -pixels;
  return Font(CreateFontIndirectW(&font));
}

}  // namespace rt::win32
