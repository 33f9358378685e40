/* Sets the X pointer mapping as a desktop's mouse settings do: "left" swaps the first and third
 * buttons (a left-handed mouse), "right" puts them back. Usage: pointer_map left|right */
#include <X11/Xlib.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc != 2 || (strcmp(argv[1], "left") && strcmp(argv[1], "right"))) {
    fprintf(stderr, "usage: pointer_map left|right\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "pointer_map: no display\n");
    return 1;
  }
  unsigned char map[32];
  int n = XGetPointerMapping(d, map, sizeof map);
  if (n < 3) {
    XCloseDisplay(d);
    return 1;
  }
  const int left = strcmp(argv[1], "left") == 0;
  map[0] = left ? 3 : 1;
  map[2] = left ? 1 : 3;
  /* The server refuses a new mapping while a button is down; it answers MappingBusy. */
  int status = XSetPointerMapping(d, map, n);
  XCloseDisplay(d);
  return status == MappingSuccess ? 0 : 1;
}
