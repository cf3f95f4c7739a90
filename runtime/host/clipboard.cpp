// The CLIPBOARD selection, owned by the program by the rules of the ICCCM:
// the text offered as UTF8_STRING, as STRING in Latin-1 and as TEXT, with
// the targets every owner serves (TARGETS, MULTIPLE, TIMESTAMP); every
// other target refused; and, when the program ends, the text handed to the
// clipboard manager (the freedesktop.org convention: SAVE_TARGETS converted
// by the CLIPBOARD_MANAGER owner), so that it can still be pasted.
#include "clipboard.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "atom.h"
#include "window.h"

namespace rt::host {
namespace {

using Clock = std::chrono::steady_clock;

// How long the end of the program waits for the clipboard manager: a
// manager that has not asked for the text by the first bound is taken as
// one that never will (some own CLIPBOARD_MANAGER and never answer), and
// one that has started to fetch it gets until the second.
constexpr std::chrono::milliseconds kManagerStart{300};
constexpr std::chrono::milliseconds kManagerPatience{2000};

// The most conversions one MULTIPLE request may ask for; a manager asks
// for a few.
constexpr long kMostPairs = 64;

struct Clipboard {
  Window owner = 0;  // an unmapped window of our own, until another client destroys it
  Time since = CurrentTime;
  std::string utf8, latin1;
  bool onlyLatin1 = true;  // TEXT is then answered as STRING
  bool owned = false;
};

Clipboard& State() {
  static Clipboard clipboard;
  return clipboard;
}

void Put(Window requestor, Atom property, Atom type, int format, const void* data, std::size_t count) {
  XChangeProperty(fl_display, requestor, property, type, format, PropModeReplace,
                  static_cast<const unsigned char*>(data), static_cast<int>(count));
}

// Puts the selection converted to `target` on the requestor's `property`;
// false when the target is refused. MULTIPLE is not one of these targets.
bool ConvertTo(Window requestor, Atom target, Atom property) {
  const Clipboard& clip = State();
  // The text is a few lines; one request carries it (no INCR transfer).
  const std::size_t limit = static_cast<std::size_t>(XMaxRequestSize(fl_display)) * 4 - 64;
  if (target == Intern("TARGETS")) {
    const Atom targets[] = {Intern("TARGETS"),     Intern("MULTIPLE"), Intern("TIMESTAMP"),
                            Intern("UTF8_STRING"), XA_STRING,          Intern("TEXT")};
    Put(requestor, property, XA_ATOM, 32, targets, std::size(targets));
  } else if (target == Intern("TIMESTAMP")) {
    const long since = static_cast<long>(clip.since);  // format 32 items are longs
    Put(requestor, property, XA_INTEGER, 32, &since, 1);
  } else if ((target == Intern("UTF8_STRING") || (target == Intern("TEXT") && !clip.onlyLatin1)) &&
             clip.utf8.size() <= limit) {
    Put(requestor, property, Intern("UTF8_STRING"), 8, clip.utf8.data(), clip.utf8.size());
  } else if ((target == XA_STRING || target == Intern("TEXT")) && clip.latin1.size() <= limit) {
    Put(requestor, property, XA_STRING, 8, clip.latin1.data(), clip.latin1.size());
  } else {
    return false;
  }
  return true;
}

// MULTIPLE: the requestor's property lists (target, property) pairs. Each
// is converted in turn, a refused one has its property replaced by None,
// and the list goes back where it was. False when there is no such list.
bool ConvertEach(Window requestor, Atom pairsProperty) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool got = XGetWindowProperty(fl_display, requestor, pairsProperty, 0, 2 * kMostPairs, False,
                                      AnyPropertyType, &type, &format, &count, &after, &data) == Success;
  std::vector<Atom> pairs;
  if (got && data && format == 32 && after == 0 && count % 2 == 0) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);  // format 32 items are longs
    pairs.assign(atoms, atoms + count);
  }
  if (data) XFree(data);
  if (pairs.empty()) return false;
  for (std::size_t i = 0; i < pairs.size(); i += 2) {
    const Atom target = pairs[i], property = pairs[i + 1];
    if (property == None || target == Intern("MULTIPLE") || !ConvertTo(requestor, target, property))
      pairs[i + 1] = None;
  }
  Put(requestor, pairsProperty, type, 32, pairs.data(), pairs.size());
  return true;
}

// The property the request was answered on, or None when it is refused.
Atom Convert(const XSelectionRequestEvent& request) {
  const Clipboard& clip = State();
  if (!clip.owned || request.selection != Intern("CLIPBOARD")) return None;
  // A request from before the program owned the selection is not for it.
  if (request.time != CurrentTime && clip.since != CurrentTime && request.time < clip.since) return None;
  if (request.target == Intern("MULTIPLE"))
    return request.property != None && ConvertEach(request.requestor, request.property) ? request.property : None;
  // Old clients name no property: the target serves as one.
  const Atom property = request.property != None ? request.property : request.target;
  return ConvertTo(request.requestor, request.target, property) ? property : None;
}

// Whether two resources belong to one client: the server gives each client
// the same mask for its resources' own bits.
bool SameClient(XID a, XID b) {
  const XID own = xcb_get_setup(XGetXCBConnection(fl_display))->resource_id_mask;
  return (a & ~own) == (b & ~own);
}

// The events the end's wait takes from XCB, as Xlib would give them; false
// for any other (an error, too, is of no use any more).
bool FromXcb(const xcb_generic_event_t& in, XEvent& out) {
  out = XEvent{};
  out.xany.send_event = (in.response_type & 0x80) != 0;
  out.xany.display = fl_display;
  switch (in.response_type & 0x7f) {
    case XCB_SELECTION_REQUEST: {
      const auto& e = reinterpret_cast<const xcb_selection_request_event_t&>(in);
      out.xselectionrequest = {SelectionRequest, 0, out.xany.send_event, fl_display, e.owner, e.requestor,
                               e.selection, e.target, e.property, e.time};
      return true;
    }
    case XCB_SELECTION_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_selection_notify_event_t&>(in);
      out.xselection = {SelectionNotify, 0, out.xany.send_event, fl_display, e.requestor, e.selection, e.target,
                        e.property, e.time};
      return true;
    }
    case XCB_SELECTION_CLEAR: {
      const auto& e = reinterpret_cast<const xcb_selection_clear_event_t&>(in);
      out.xselectionclear = {SelectionClear, 0, out.xany.send_event, fl_display, e.owner, e.selection, e.time};
      return true;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_destroy_notify_event_t&>(in);
      out.xdestroywindow = {DestroyNotify, 0, out.xany.send_event, fl_display, e.event, e.window};
      return true;
    }
    default:
      return false;
  }
}

void Answer(const XSelectionRequestEvent& request) {
  // The requestor is another client: its window may be gone, and its
  // property atoms may be anything.
  ExpectedErrors expected;
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = Convert(request);
  reply.xselection.time = request.time;
  XSendEvent(fl_display, request.requestor, False, NoEventMask, &reply);
}

}  // namespace

void SetClipboardText(const Text& text) {
  Clipboard& clip = State();
  if (!clip.owner) {
    // Its DestroyNotify says when another client has destroyed it, and with
    // it the ownership.
    XSetWindowAttributes attributes{};
    attributes.event_mask = StructureNotifyMask;
    clip.owner = XCreateWindow(fl_display, RootWindow(fl_display, fl_screen), -10, -10, 1, 1, 0, 0, InputOnly,
                               CopyFromParent, CWEventMask, &attributes);
  }
  clip.utf8 = ToUtf8(text);
  clip.latin1 = ToLatin1(text);  // STRING is Latin-1 (ICCCM)
  clip.onlyLatin1 = FitsLatin1(text);
  clip.since = fl_event_time;  // the time of the key that copied
  // Another client may destroy the window before the request arrives.
  ExpectedErrors expected;
  XSetSelectionOwner(fl_display, Intern("CLIPBOARD"), clip.owner, clip.since);
  clip.owned = XGetSelectionOwner(fl_display, Intern("CLIPBOARD")) == clip.owner;
}

bool HandleClipboardEvent(const XEvent& event) {
  Clipboard& clip = State();
  if (!clip.owner) return false;
  if (event.type == SelectionRequest && event.xselectionrequest.owner == clip.owner) {
    Answer(event.xselectionrequest);
    return true;
  }
  if (event.type == SelectionClear && event.xselectionclear.window == clip.owner) {
    if (event.xselectionclear.selection == Intern("CLIPBOARD")) clip.owned = false;
    return true;
  }
  if (event.type == DestroyNotify && event.xdestroywindow.window == clip.owner) {
    // The selection went with the window, without a SelectionClear; the
    // next copy makes a new one.
    clip.owner = 0;
    clip.owned = false;
    return true;
  }
  return event.xany.window == clip.owner;
}

void HandClipboardOver() {
  Clipboard& clip = State();
  if (!clip.owned) return;
  const Atom manager = Intern("CLIPBOARD_MANAGER");
  const Window managerWindow = XGetSelectionOwner(fl_display, manager);
  if (managerWindow == None) return;  // the text goes with the program
  // The targets worth saving, on a property of our window.
  const Atom property = Intern("_PELLORN_SAVE_TARGETS");
  const Atom targets[] = {Intern("UTF8_STRING"), XA_STRING};
  {
    ExpectedErrors expected;  // another client may have destroyed the window
    Put(clip.owner, property, XA_ATOM, 32, targets, std::size(targets));
    XConvertSelection(fl_display, manager, Intern("SAVE_TARGETS"), property, clip.owner, fl_event_time);
  }
  XFlush(fl_display);

  // The manager asks for the text meanwhile, and says when it is done.
  // Nothing else matters any more: the windows are gone, and any other
  // client's request is dropped unanswered, so that a flood of them costs
  // no more than reading it. The bound holds at every event, however many
  // arrive; what comes after it is dropped too. Xlib hands out an event only
  // once it has read all that the server has sent, which under a flood may
  // never end: from here on the events come from XCB, which reads no more
  // than a buffer for each event it hands out.
  XSetEventQueueOwner(fl_display, XCBOwnsEventQueue);
  xcb_connection_t* const connection = XGetXCBConnection(fl_display);
  const auto start = Clock::now();
  auto end = start + kManagerStart;
  while (clip.owned) {  // no longer once the manager, or anyone, has taken the selection
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return;
    XEvent event;
    if (XQLength(fl_display)) {  // read by Xlib before
      XNextEvent(fl_display, &event);
    } else {
      const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> next(xcb_poll_for_event(connection),
                                                                            &std::free);
      if (!next) {
        if (xcb_connection_has_error(connection)) return;
        XFlush(fl_display);  // the answers so far
        pollfd wait{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&wait, 1, static_cast<int>(left.count()) + 1);
        continue;
      }
      if (!FromXcb(*next, event)) continue;
    }
    if (event.type == SelectionNotify && event.xselection.requestor == clip.owner &&
        event.xselection.selection == manager)
      return;
    if (event.type == SelectionRequest) {
      if (!SameClient(event.xselectionrequest.requestor, managerWindow)) continue;
      end = start + kManagerPatience;  // the manager is fetching the text
    }
    HandleClipboardEvent(event);
  }
}

}  // namespace rt::host
