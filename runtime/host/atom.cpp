// Atoms on the program's display: one at a time by name, and the start's all in one request.
#include "atom.h"

#include <FL/x.H>

#include <iterator>

namespace rt::host {
namespace {

// FLTK 1.3's, as it opens the display, then the program's, as it maps a form.
const char* const kAtStart[] = {
    "WM_DELETE_WINDOW", "WM_PROTOCOLS", "_MOTIF_WM_HINTS", "TARGETS", "CLIPBOARD", "TIMESTAMP",
    "PRIMARY_TIMESTAMP", "CLIPBOARD_TIMESTAMP", "XdndAware", "XdndSelection", "XdndEnter", "XdndTypeList",
    "XdndPosition", "XdndLeave", "XdndDrop", "XdndStatus", "XdndActionCopy", "XdndFinished", "text/uri-list",
    "text/plain;charset=UTF-8", "text/plain;charset=utf-8", "text/plain", "TEXT", "COMPOUND_TEXT", "UTF8_STRING",
    "image/bmp", "image/png", "INCR", "_NET_WM_PID", "_NET_WM_NAME", "_NET_WM_ICON_NAME",
    "_NET_SUPPORTING_WM_CHECK", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_FULLSCREEN_MONITORS",
    "_NET_WORKAREA", "_NET_WM_ICON", "_NET_ACTIVE_WINDOW",
    //
    "_NET_WM_PING", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_MODAL",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG", "_PELLORN_CONTROLS",
    "WM_STATE", "_NET_FRAME_EXTENTS", "_NET_CURRENT_DESKTOP"};

}  // namespace

Atom Intern(const char* name) { return XInternAtom(fl_display, name, False); }

void InternAtStart(Display* display) {
  Atom atoms[std::size(kAtStart)];
  XInternAtoms(display, const_cast<char**>(kAtStart), static_cast<int>(std::size(kAtStart)), False, atoms);
}

}  // namespace rt::host
