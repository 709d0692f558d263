// Types keys into the X window whose name begins with NAME, as key press and release events sent
// to it; without keys, prints the window's id and its whole name:
//
//   x_keys NAME KEYSYM...      (for instance: x_keys "ZUNDA Norkel" Return space)
//   x_keys NAME                (0x400007 ZUNDA Norkel - Playing 0:03)
//
// Waits up to thirty seconds for the window to be on the screen (mapped: a loaded machine may
// take long to open it). Exit status 1 when it does not appear.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Windows come and go while the tree is walked, and one found may not be mapped yet: what the
// server refuses then is not fatal (by default Xlib ends the program), the search goes on.
int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

bool Viewable(Display* display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

Window FindWindow(Display* display, Window window, const char* name, std::string& found_name) {
  char* window_name = nullptr;
  if (XFetchName(display, window, &window_name) != 0 && window_name != nullptr) {
    const bool match = std::strncmp(window_name, name, std::strlen(name)) == 0;
    if (match) found_name = window_name;
    XFree(window_name);
    if (match) return window;
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
    for (unsigned i = 0; i < count && found == 0; ++i) {
      found = FindWindow(display, children[i], name, found_name);
    }
    if (children != nullptr) XFree(children);
  }
  return found;
}

void Send(Display* display, Window window, KeyCode code, bool press) {
  XKeyEvent event{};
  event.type = press ? KeyPress : KeyRelease;
  event.display = display;
  event.window = window;
  event.root = DefaultRootWindow(display);
  event.time = CurrentTime;
  event.same_screen = True;
  event.keycode = code;
  XSendEvent(display, window, True, press ? KeyPressMask : KeyReleaseMask,
             reinterpret_cast<XEvent*>(&event));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: x_keys NAME [KEYSYM...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x_keys: no X display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreError);
  Window window = 0;
  std::string name;
  for (int i = 0; i < 300 && window == 0; ++i) {
    window = FindWindow(display, DefaultRootWindow(display), argv[1], name);
    if (window != 0 && !Viewable(display, window)) window = 0;
    if (window == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (window == 0) {
    std::fprintf(stderr, "x_keys: no window named \"%s\"\n", argv[1]);
    return 1;
  }
  if (argc == 2) {
    std::printf("0x%lx %s\n", window, name.c_str());
    XCloseDisplay(display);
    return 0;
  }
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  for (int i = 2; i < argc; ++i) {
    const KeySym symbol = XStringToKeysym(argv[i]);
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (code == 0) {
      std::fprintf(stderr, "x_keys: unknown key %s\n", argv[i]);
      return 2;
    }
    Send(display, window, code, true);
    Send(display, window, code, false);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  XCloseDisplay(display);
  return 0;
}
