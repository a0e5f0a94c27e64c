#include "DisplayInput.h"

#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/main.h>

#include <functional>
#include <string>

#include "EventPump.h"
#include "HangLimit.h"

// Last: the X headers define macros (None, Bool) that clash with names above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace {

// How often a wait looks at the state again while no event comes.
constexpr unsigned lookMilliseconds = 10;

Display* display() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// The server makes every event asked for before it answers the sync, so all
// of them are in the toolkit's queue once it returns.
void handleEverything() {
  XSync(display(), False);
  pumpEvents();
}

void pressAndRelease(KeyCode keycode) {
  XTestFakeKeyEvent(display(), keycode, True, CurrentTime);
  XTestFakeKeyEvent(display(), keycode, False, CurrentTime);
  handleEverything();
}

// The key that gives `keysym` without a modifier; 0, with a test failure,
// when there is none.
KeyCode unmodifiedKey(unsigned keysym) {
  const KeyCode keycode = XKeysymToKeycode(display(), keysym);
  if (keycode == 0 || XkbKeycodeToKeysym(display(), keycode, 0, 0) != keysym) {
    ADD_FAILURE() << "no key gives " << gdk_keyval_name(keysym) << " without a modifier";
    return 0;
  }
  return keycode;
}

void typeOnKeyboard(const std::string& text) {
  for (const char c : text) {
    if (const KeyCode keycode = unmodifiedKey(gdk_unicode_to_keyval(static_cast<unsigned char>(c))))
      pressAndRelease(keycode);
  }
}

// Handles events until `state` holds; a test failure naming `what` when it
// still does not at the hang limit of `quietSeconds`.
void waitUntil(const std::function<bool()>& state, const std::string& what, unsigned quietSeconds = 2) {
  const gint64 giveUp = g_get_monotonic_time() + gint64{hangLimitSeconds(quietSeconds)} * G_USEC_PER_SEC;
  while (!state()) {
    if (g_get_monotonic_time() > giveUp) {
      ADD_FAILURE() << "waited in vain for " << what;
      return;
    }
    // Woken by the next event, or to look again.
    sigc::connection look = Glib::signal_timeout().connect([] { return true; }, lookMilliseconds);
    Gtk::Main::iteration(true);
    look.disconnect();
  }
}

}  // namespace

void focusWindow(Gtk::Window& window) {
  window.show();
  // Without a window manager the toolkit gives the focus itself, once the
  // server shows the window.
  waitUntil(
      [&window] {
        if (!window.is_active()) {
          window.present();
          XSync(display(), False);
        }
        return window.is_active();
      },
      "the window getting the keyboard focus");
}

void typeInto(Gtk::Entry& entry, const std::string& text) {
  entry.grab_focus();
  typeOnKeyboard(text);
  EXPECT_EQ(entry.get_text(), text) << "typed into the field";
}

void pressOnKeyboard(unsigned keysym) {
  if (const KeyCode keycode = unmodifiedKey(keysym)) pressAndRelease(keycode);
}

void clickWithMouse(Gtk::Widget& widget) {
  Gtk::Widget* toplevel = widget.get_toplevel();
  int x = 0;
  int y = 0;
  widget.translate_coordinates(*toplevel, widget.get_allocated_width() / 2, widget.get_allocated_height() / 2, x, y);
  int rootX = 0;
  int rootY = 0;
  toplevel->get_window()->get_root_coords(x, y, rootX, rootY);
  XTestFakeMotionEvent(display(), -1, rootX, rootY, CurrentTime);
  XTestFakeButtonEvent(display(), 1, True, CurrentTime);
  XTestFakeButtonEvent(display(), 1, False, CurrentTime);
  handleEverything();
}
