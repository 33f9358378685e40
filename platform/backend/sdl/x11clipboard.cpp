#include "platform/backend/sdl/x11clipboard.h"

#include <poll.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "platform/gfx/dib.h"
#include "platform/gfx/png.h"

// Xlib's macros (None, Status, Bool, ...) come last, after every header of the program.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace wm {
namespace {

// X protocol errors on the reading connection (a window of the owner gone mid-transfer, say)
// end the read instead of the program; errors of any other connection go to the handler that
// was there before.
Display* g_reading = nullptr;
bool g_error = false;
XErrorHandler g_previous = nullptr;

int OnXError(Display* d, XErrorEvent* e) {
  if (d == g_reading) {
    g_error = true;
    return 0;
  }
  return g_previous ? g_previous(d, e) : 0;
}

// One read of the clipboard on a connection of its own, closed again at the end.
class Read {
 public:
  // answer_ms and transfer_ms: the longest wait for one answer and for the whole read.
  explicit Read(const std::string& display_name, uint32_t answer_ms = X11Clipboard::kAnswerMs,
                uint32_t transfer_ms = X11Clipboard::kTransferMs)
      : answer_ms_(answer_ms), transfer_ms_(transfer_ms) {
    d_ = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
    if (!d_) return;
    g_reading = d_;
    g_error = false;
    g_previous = XSetErrorHandler(OnXError);
    XSetWindowAttributes attrs;
    std::memset(&attrs, 0, sizeof attrs);
    attrs.event_mask = PropertyChangeMask;
    w_ = XCreateWindow(d_, DefaultRootWindow(d_), -10, -10, 1, 1, 0, 0, InputOnly, nullptr,
                       CWEventMask, &attrs);
    clipboard_ = XInternAtom(d_, "CLIPBOARD", False);
    property_ = XInternAtom(d_, "QVDL_CLIPBOARD", False);
    incr_ = XInternAtom(d_, "INCR", False);
    start_ = SDL_GetTicks();
  }

  ~Read() {
    if (!d_) return;
    if (w_) XDestroyWindow(d_, w_);
    XSync(d_, False);
    XSetErrorHandler(g_previous);
    g_reading = nullptr;
    XCloseDisplay(d_);
  }

  Read(const Read&) = delete;
  Read& operator=(const Read&) = delete;

  bool Ok() const { return d_ && w_ && !g_error; }
  Display* display() const { return d_; }

  // Asks the owner for the clipboard as target: the answer's bytes and type, or false when the
  // owner refuses, does not answer in time or sends too much.
  bool Convert(Atom target, Atom* type, std::vector<uint8_t>* data) {
    data->clear();
    XDeleteProperty(d_, w_, property_);
    XConvertSelection(d_, clipboard_, target, property_, w_, CurrentTime);
    XFlush(d_);
    XEvent ev;
    auto answered = [this](const XEvent& e) {
      return e.type == SelectionNotify && e.xselection.requestor == w_ &&
             e.xselection.selection == clipboard_;
    };
    if (!WaitFor(answered, &ev) || ev.xselection.property == None) return false;
    int format = 0;
    if (!Take(type, &format, data)) return false;
    if (*type != incr_) return true;

    // A large answer comes in pieces: taking (deleting) the INCR property asks for the first,
    // taking each piece asks for the next, and an empty piece ends the transfer.
    data->clear();
    auto piece = [this](const XEvent& e) {
      return e.type == PropertyNotify && e.xproperty.window == w_ &&
             e.xproperty.atom == property_ && e.xproperty.state == PropertyNewValue;
    };
    for (;;) {
      if (!WaitFor(piece, &ev)) return false;
      std::vector<uint8_t> part;
      if (!Take(type, &format, &part)) return false;
      if (part.empty()) return true;
      if (data->size() + part.size() > X11Clipboard::kMaxBytes) return false;
      data->insert(data->end(), part.begin(), part.end());
    }
  }

 private:
  // Waits for an event the predicate accepts, within the time left for one answer and for the
  // whole read. Other events of this connection concern nobody else and are dropped.
  bool WaitFor(const std::function<bool(const XEvent&)>& wanted, XEvent* ev) {
    const uint32_t asked = SDL_GetTicks();
    for (;;) {
      while (XPending(d_) > 0) {
        XNextEvent(d_, ev);
        if (wanted(*ev)) return true;
      }
      if (g_error) return false;
      const uint32_t now = SDL_GetTicks();
      const uint32_t answer_left = now - asked >= answer_ms_ ? 0 : answer_ms_ - (now - asked);
      const uint32_t total_left = now - start_ >= transfer_ms_ ? 0 : transfer_ms_ - (now - start_);
      const uint32_t left = answer_left < total_left ? answer_left : total_left;
      if (left == 0) return false;
      pollfd p{ConnectionNumber(d_), POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
    }
  }

  // Reads and deletes our property. Items of format 32 arrive as longs, as Xlib hands them out.
  bool Take(Atom* type, int* format, std::vector<uint8_t>* out) {
    unsigned char* bytes = nullptr;
    unsigned long items = 0, after = 0;
    // The size first, so that an oversized answer is refused before it is copied.
    if (XGetWindowProperty(d_, w_, property_, 0, 0, False, AnyPropertyType, type, format, &items,
                           &after, &bytes) != Success ||
        g_error)
      return false;
    if (bytes) XFree(bytes);
    if (after > X11Clipboard::kMaxBytes) return false;
    bytes = nullptr;
    if (XGetWindowProperty(d_, w_, property_, 0, static_cast<long>((after + 3) / 4), True,
                           AnyPropertyType, type, format, &items, &after, &bytes) != Success ||
        g_error)
      return false;
    size_t unit = *format == 32 ? sizeof(long) : *format == 16 ? sizeof(short) : 1;
    bool ok = after == 0 && (items == 0 || bytes != nullptr) && items <= X11Clipboard::kMaxBytes;
    if (ok) out->assign(bytes, bytes + items * unit);
    if (bytes) XFree(bytes);
    return ok;
  }

  uint32_t answer_ms_, transfer_ms_;
  Display* d_ = nullptr;
  Window w_ = 0;
  Atom clipboard_ = None, property_ = None, incr_ = None;
  uint32_t start_ = 0;
};

}  // namespace

std::unique_ptr<X11Clipboard> X11Clipboard::Create(SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!window || !driver || std::strcmp(driver, "x11") != 0) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  std::unique_ptr<X11Clipboard> c(new X11Clipboard());
  Display* d = info.info.x11.display;
  c->display_ = d;
  c->display_name_ = DisplayString(d);
  c->clipboard_atom_ = XInternAtom(d, "CLIPBOARD", False);
  // Every new owner is announced to SDL's window; SDL passes the announcement on as a
  // window-system event, which costs a copy of every X event but needs no connection of our
  // own to wait on.
  int event_base = 0, error_base = 0;
  if (XFixesQueryExtension(d, &event_base, &error_base)) {
    XFixesSelectSelectionInput(d, info.info.x11.window, c->clipboard_atom_,
                               XFixesSetSelectionOwnerNotifyMask |
                                   XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    XFlush(d);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    c->change_event_ = event_base + XFixesSelectionNotify;
  }
  return c;
}

bool X11Clipboard::IsChangeNotice(const SDL_SysWMmsg* msg) const {
  if (!msg || msg->subsystem != SDL_SYSWM_X11 || change_event_ == 0) return false;
  const XEvent& e = msg->msg.x11.event;
  if (e.type != change_event_) return false;
  return reinterpret_cast<const XFixesSelectionNotifyEvent&>(e).selection == clipboard_atom_;
}

void X11Clipboard::NoteOwnSet() {
  own_owner_ = XGetSelectionOwner(static_cast<Display*>(display_), clipboard_atom_);
}

bool X11Clipboard::Owned() {
  if (own_owner_ == None) return false;
  return XGetSelectionOwner(static_cast<Display*>(display_), clipboard_atom_) == own_owner_;
}

std::unique_ptr<gfx::Surface> X11Clipboard::ReadPicture() {
  // The program's own clipboard is answered by SDL on this very thread, which is busy here:
  // asking it would only wait out the time limit. Its pictures never leave the program anyway.
  const Window owner = XGetSelectionOwner(static_cast<Display*>(display_), clipboard_atom_);
  if (owner == None || owner == own_owner_) return nullptr;

  Read read(display_name_);
  if (!read.Ok()) return nullptr;
  Display* d = read.display();
  const Atom png = XInternAtom(d, "image/png", False);
  const Atom bmp = XInternAtom(d, "image/bmp", False);
  Atom type = None;
  std::vector<uint8_t> data;
  if (!read.Convert(XInternAtom(d, "TARGETS", False), &type, &data)) return nullptr;
  bool has_png = false, has_bmp = false;
  if (type == XA_ATOM || type == XInternAtom(d, "ATOM", False)) {
    for (size_t i = 0; i + sizeof(long) <= data.size(); i += sizeof(long)) {
      unsigned long a = 0;
      std::memcpy(&a, data.data() + i, sizeof a);
      has_png = has_png || a == png;
      has_bmp = has_bmp || a == bmp;
    }
  }
  if (!has_png && !has_bmp) return nullptr;
  if (!read.Convert(has_png ? png : bmp, &type, &data) || data.empty()) return nullptr;

  std::unique_ptr<gfx::Surface> picture;
  const std::span<const uint8_t> bytes(data);
  const gfx::GfxStatus status =
      has_png ? gfx::Png::Decode(bytes, &picture) : gfx::Dib::DecodeFile(bytes, false, &picture);
  if (status != gfx::GfxStatus::kOk || !picture || picture->Bpp() != 32) return nullptr;
  return picture;
}

bool X11Clipboard::ReadText(std::string* utf8) {
  utf8->clear();
  const Window owner = XGetSelectionOwner(static_cast<Display*>(display_), clipboard_atom_);
  if (owner == None || owner == own_owner_) return false;
  Read read(display_name_, kTextAnswerMs, kTextTransferMs);
  if (!read.Ok()) return false;
  Display* d = read.display();
  Atom type = None;
  std::vector<uint8_t> data;
  // One request only: an owner that does not answer costs the program its time once.
  if (!read.Convert(XInternAtom(d, "UTF8_STRING", False), &type, &data)) return false;
  if (data.size() > kMaxTextBytes) return false;
  utf8->assign(data.begin(), data.end());
  return true;
}

}  // namespace wm
