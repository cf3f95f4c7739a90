// The _PELLORN_CONTROLS property: its line format, and publishing it.
#include "published_controls.h"

#include <FL/x.H>

#include "atom.h"

namespace rt::host {

// A focused button may give "OK\t-1\tCommandButton\t12 40 75 23\tvisible\tOK\tfocused\n"; the
// newline at the end lets callers join lines by plain concatenation.
std::string DescribeControl(const std::string& name, int index, const char* kind, const PixelRect& r, bool visible,
                            const std::string& caption, const char* state) {
  return name + '\t' + std::to_string(index) + '\t' + kind + '\t' + std::to_string(r.x) + ' ' + std::to_string(r.y) +
         ' ' + std::to_string(r.w) + ' ' + std::to_string(r.h) + '\t' + (visible ? "visible" : "hidden") + '\t' +
         caption + '\t' + state + '\n';
}

void PublishControls(Fl_Window& window, const std::string& description) {
  const Window xid = fl_xid(&window);
  if (!xid) return;
  // Format 8 makes the length a count of bytes, not characters. Replace mode drops the previous
  // list, so each call has to pass the whole window's controls.
  XChangeProperty(fl_display, xid, Intern("_PELLORN_CONTROLS"), Intern("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(description.data()), static_cast<int>(description.size()));
}

}  // namespace rt::host
