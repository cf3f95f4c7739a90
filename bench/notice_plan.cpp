// Writes the notice window's render plan at 96 DPI as a C++ header, so that
// the benchmark's hand-drawn floors draw and publish the window from
// rt::LayoutAt over the real design, not from a second copy of its numbers.
#include <cstdio>
#include <optional>
#include <string>

#include "app/identity.h"
#include "app/orvel.h"
#include "plan_facts.h"
#include "rt/keys.h"
#include "rt/layout.h"
#include "rt/program.h"

namespace {

// The result is printed after Kind:: in the generated header, so each string must match an
// enumerator of the enum that main prints. A new kind needs both.
const char* KindName(rt::ControlKind kind) {
  switch (kind) {
    case rt::ControlKind::CommandButton: return "CommandButton";
    case rt::ControlKind::Frame: return "Frame";
    case rt::ControlKind::Label: return "Label";
    case rt::ControlKind::PictureBox: return "PictureBox";
    case rt::ControlKind::Line: return "Line";
    case rt::ControlKind::Menu: return "Menu";
  }
  return "?";
}

// A C++ string literal of UTF-8 `text`.
std::string Literal(const std::string& text) {
  std::string out = "\"";
  // Read as unsigned, because a plain char may be negative from 0x80 up and would then print as a
  // longer octal number than one byte's.
  for (unsigned char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    // An é, C3 A9 in UTF-8, comes out as \303\251. The escape has three octal digits even for
    // small values, so a digit that follows in the text cannot become part of it.
    if (ch < 0x20 || ch >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\%03o", ch);
      out += escaped;
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out + "\"";
}

}  // namespace

int main() {
  const rt::Program program(app::Info());
  const rt::FormDesign& design = testfacts::DesignOf<Orvel>();
  const rt::FormLayout plan = rt::LayoutAt(design, rt::kDefaultDpi, false);
  // With no earlier focus to restore, this gives the first visible command button in tab order. If
  // there is none it is empty, equals no slot below, and every row prints false for focused.
  const std::optional<std::size_t> focused = rt::FocusOnActivate(design, std::nullopt);
  std::printf("// The notice window's plan at 96 DPI, written by notice_plan from its design.\n#pragma once\n\n");
  std::printf("namespace notice_plan {\n\n");
  std::printf("constexpr const char* kCaption = %s;\n", Literal(rt::ToUtf8(design.caption)).c_str());
  // kClientHeight leaves out the menu band, so a window that holds both is kClientHeight + kMenu
  // high.
  std::printf("constexpr int kWidth = %d, kClientHeight = %d, kMenu = %d, kPixelSize = %d;\n", plan.clientWidth,
              plan.clientHeight, plan.menuBand, rt::PointsToPixels(rt::kDefaultFontPoints, rt::kDefaultDpi));
  std::printf("\nenum class Kind { CommandButton, Frame, Label, PictureBox, Line, Menu };\n");
  std::printf("struct Control {\n  const char* name;\n  int index;\n  Kind kind;\n  const char* kindName;\n"
              "  int x, y, w, h;  // from the client area's corner\n  bool visible, focused;\n"
              "  const char* caption;\n};\n\n");
  std::printf("// In the design's order, as the program publishes them.\nconstexpr Control kControls[] = {\n");
  for (std::size_t i = 0; i < design.controls.size(); ++i) {
    const rt::ControlDesign& c = design.controls[i];
    // The plan's rectangles share the design's slots, and rows are printed in that order, so a
    // number in kPaintOrder indexes kControls directly.
    const rt::PixelRect& r = plan.controls[i];
    std::printf("    {%s, %d, Kind::%s, \"%s\", %d, %d, %d, %d, %s, %s, %s},\n", Literal(c.name).c_str(), c.index,
                KindName(c.kind), KindName(c.kind), r.x, r.y, r.w, r.h, c.visible ? "true" : "false",
                focused == i ? "true" : "false", Literal(rt::ToUtf8(testfacts::ShownCaption(design, i))).c_str());
  }
  std::printf("};\n\n// Slots of kControls from the bottom of the stacking order to its top: the order to paint in.\n");
  std::printf("constexpr int kPaintOrder[] = {");
  // The stacking list starts at the top, so it is walked backwards: {2, 0, 1} prints as 1, 0, 2,
  // with no comma after the last.
  for (auto it = plan.stacking.rbegin(); it != plan.stacking.rend(); ++it)
    std::printf("%zu%s", *it, it + 1 == plan.stacking.rend() ? "" : ", ");
  std::printf("};\n\n}  // namespace notice_plan\n");
  return 0;
}
