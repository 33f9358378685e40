/* Puts a file on the X clipboard the way a browser or image viewer puts a picture there: owns
 * the CLIPBOARD selection and offers the targets TARGETS and the given type, answering with the
 * file's bytes. Answers larger than CHUNK bytes (default 65536) go out in INCR pieces of that
 * size. Prints "ready" once it owns the clipboard, logs each request on standard error, and
 * ends when another program takes the clipboard or after 60 seconds. With "hang" in place of
 * CHUNK it owns the clipboard but never answers, as a program that stopped responding.
 * Usage: clip_owner FILE TYPE [CHUNK | hang] */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

struct Incr {
  Window requestor;
  Atom property;
  size_t sent;
  int active;
};

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: clip_owner FILE TYPE [CHUNK | hang]\n");
    return 2;
  }
  FILE* f = fopen(argv[1], "rb");
  if (!f) {
    perror(argv[1]);
    return 1;
  }
  size_t cap = 1 << 20, size = 0, n;
  unsigned char* data = malloc(cap);
  while (data && (n = fread(data + size, 1, cap - size, f)) > 0) {
    size += n;
    if (size == cap) data = realloc(data, cap *= 2);
  }
  fclose(f);
  if (!data) return 1;
  int hang = argc > 3 && strcmp(argv[3], "hang") == 0;
  size_t chunk = argc > 3 && !hang ? strtoul(argv[3], NULL, 0) : 65536;
  if (chunk == 0) chunk = 65536;

  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "clip_owner: no display\n");
    return 1;
  }
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  Atom targets = XInternAtom(d, "TARGETS", False);
  Atom type = XInternAtom(d, argv[2], False);
  Atom incr = XInternAtom(d, "INCR", False);
  XSetSelectionOwner(d, clipboard, w, CurrentTime);
  if (XGetSelectionOwner(d, clipboard) != w) {
    fprintf(stderr, "clip_owner: could not take the clipboard\n");
    return 1;
  }
  printf("ready\n");
  fflush(stdout);

  struct Incr incr_state = {0, 0, 0, 0};
  time_t end = time(NULL) + 60;
  while (time(NULL) < end) {
    if (!XPending(d)) {
      struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
      poll(&p, 1, 500);
      continue;
    }
    XEvent ev;
    XNextEvent(d, &ev);
    if (ev.type == SelectionClear) break;
    if (ev.type == PropertyNotify && incr_state.active &&
        ev.xproperty.window == incr_state.requestor && ev.xproperty.atom == incr_state.property &&
        ev.xproperty.state == PropertyDelete) {
      size_t left = size - incr_state.sent, part = left < chunk ? left : chunk;
      XChangeProperty(d, incr_state.requestor, incr_state.property, type, 8, PropModeReplace,
                      data + incr_state.sent, (int)part);
      incr_state.sent += part;
      if (part == 0) {
        incr_state.active = 0;
        XSelectInput(d, incr_state.requestor, NoEventMask);
        fprintf(stderr, "clip_owner: INCR transfer done\n");
      }
      XFlush(d);
      continue;
    }
    if (ev.type != SelectionRequest) continue;
    XSelectionRequestEvent* r = &ev.xselectionrequest;
    XEvent reply;
    memset(&reply, 0, sizeof reply);
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r->requestor;
    reply.xselection.selection = r->selection;
    reply.xselection.target = r->target;
    reply.xselection.time = r->time;
    reply.xselection.property = r->property == None ? r->target : r->property;
    char* name = XGetAtomName(d, r->target);
    fprintf(stderr, "clip_owner: asked for %s\n", name ? name : "?");
    if (name) XFree(name);
    if (hang) continue;
    if (r->target == targets) {
      Atom offered[2] = {targets, type};
      XChangeProperty(d, r->requestor, reply.xselection.property, XA_ATOM, 32, PropModeReplace,
                      (unsigned char*)offered, 2);
    } else if (r->target == type && size > chunk) {
      long lower_bound = (long)size;
      incr_state.requestor = r->requestor;
      incr_state.property = reply.xselection.property;
      incr_state.sent = 0;
      incr_state.active = 1;
      XSelectInput(d, r->requestor, PropertyChangeMask);
      XChangeProperty(d, r->requestor, reply.xselection.property, incr, 32, PropModeReplace,
                      (unsigned char*)&lower_bound, 1);
    } else if (r->target == type) {
      XChangeProperty(d, r->requestor, reply.xselection.property, type, 8, PropModeReplace, data,
                      (int)size);
    } else {
      reply.xselection.property = None;
    }
    XSendEvent(d, r->requestor, False, NoEventMask, &reply);
    XFlush(d);
  }
  XCloseDisplay(d);
  free(data);
  return 0;
}
