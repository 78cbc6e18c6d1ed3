// Presses a key as a person would, for the dialog tests: moves the pointer to a screen point (a
// window without a window manager takes keys under the pointer) and presses and releases the
// key through the XTEST extension. Without a key it only moves the pointer, which gives the
// window there the keyboard.
//   press_key <x> <y> [key name, e.g. Escape]
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fputs("usage: press_key <x> <y> [key]\n", stderr);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  XTestFakeMotionEvent(display, -1, std::atoi(argv[1]), std::atoi(argv[2]), CurrentTime);
  if (argc == 4) {
    const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(argv[3]));
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
  }
  XFlush(display);
  XCloseDisplay(display);
  return 0;
}
