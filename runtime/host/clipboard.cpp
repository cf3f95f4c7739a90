// The CLIPBOARD selection, owned by the program by the rules of the ICCCM:
// the text offered as UTF8_STRING, as STRING in Latin-1 and as TEXT; every
// other target refused; and, when the program ends, the text handed to the
// clipboard manager (the freedesktop.org convention: SAVE_TARGETS converted
// by the CLIPBOARD_MANAGER owner), so that it can still be pasted.
#include "clipboard.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <poll.h>

#include <chrono>
#include <string>
#include <vector>

#include "atom.h"
#include "window.h"

namespace rt::host {
namespace {

// How long the end of the program waits for the clipboard manager.
constexpr std::chrono::milliseconds kManagerPatience{2000};

struct Clipboard {
  Window owner = 0;  // an unmapped window of our own, for the life of the program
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

// The property the requested target went to, or None when it is refused.
Atom Convert(const XSelectionRequestEvent& request) {
  const Clipboard& clip = State();
  if (!clip.owned || request.selection != Intern("CLIPBOARD")) return None;
  // A request from before the program owned the selection is not for it.
  if (request.time != CurrentTime && clip.since != CurrentTime && request.time < clip.since) return None;
  // Old clients name no property: the target serves as one.
  const Atom property = request.property != None ? request.property : request.target;
  // The text is a few lines; one request carries it (no INCR transfer).
  const std::size_t limit = static_cast<std::size_t>(XMaxRequestSize(fl_display)) * 4 - 64;
  const Atom target = request.target;
  if (target == Intern("TARGETS")) {
    const Atom targets[] = {Intern("TARGETS"), Intern("UTF8_STRING"), XA_STRING, Intern("TEXT")};
    Put(request.requestor, property, XA_ATOM, 32, targets, std::size(targets));
  } else if ((target == Intern("UTF8_STRING") || (target == Intern("TEXT") && !clip.onlyLatin1)) &&
             clip.utf8.size() <= limit) {
    Put(request.requestor, property, Intern("UTF8_STRING"), 8, clip.utf8.data(), clip.utf8.size());
  } else if ((target == XA_STRING || target == Intern("TEXT")) && clip.latin1.size() <= limit) {
    Put(request.requestor, property, XA_STRING, 8, clip.latin1.data(), clip.latin1.size());
  } else {
    return None;
  }
  return property;
}

void Answer(const XSelectionRequestEvent& request) {
  // The requestor is another client: its window may be gone, and its
  // property atom may be anything.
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
    XSetWindowAttributes attributes{};
    clip.owner = XCreateWindow(fl_display, RootWindow(fl_display, fl_screen), -10, -10, 1, 1, 0, 0, InputOnly,
                               CopyFromParent, 0, &attributes);
  }
  clip.utf8 = ToUtf8(text);
  clip.latin1 = ToLatin1(text);  // STRING is Latin-1 (ICCCM)
  clip.onlyLatin1 = FitsLatin1(text);
  clip.since = fl_event_time;  // the time of the key that copied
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
  return event.xany.window == clip.owner;
}

void HandClipboardOver() {
  Clipboard& clip = State();
  if (!clip.owned) return;
  const Atom manager = Intern("CLIPBOARD_MANAGER");
  if (XGetSelectionOwner(fl_display, manager) == None) return;  // the text goes with the program
  // The targets worth saving, on a property of our window.
  const Atom property = Intern("_PELLORN_SAVE_TARGETS");
  const Atom targets[] = {Intern("UTF8_STRING"), XA_STRING};
  Put(clip.owner, property, XA_ATOM, 32, targets, std::size(targets));
  XConvertSelection(fl_display, manager, Intern("SAVE_TARGETS"), property, clip.owner, fl_event_time);
  XFlush(fl_display);

  // The manager asks for the targets and the text meanwhile; it says when
  // it is done. Nothing else matters any more: the windows are gone.
  const auto end = std::chrono::steady_clock::now() + kManagerPatience;
  for (;;) {
    while (XPending(fl_display)) {
      XEvent event;
      XNextEvent(fl_display, &event);
      if (event.type == SelectionNotify && event.xselection.requestor == clip.owner &&
          event.xselection.selection == manager)
        return;
      HandleClipboardEvent(event);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd connection{ConnectionNumber(fl_display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left.count()));
  }
}

}  // namespace rt::host
