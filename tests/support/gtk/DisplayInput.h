#ifndef DISPLAYINPUT_H
#define DISPLAYINPUT_H

#include <gtkmm/entry.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <string>

// The keyboard and mouse of the virtual display. Key presses and clicks go
// through the X server's test extension, so the toolkit receives them as it
// receives a person's: the focus moves on Tab and on a click before the
// clicked widget reports anything, and a window that loses the keyboard focus
// to another tells its focused widget. Each function returns once the
// toolkit has handled every event it caused.

// Shows `window` (not the children it hides) and gives it the keyboard
// focus, as a window manager gives it to the window the user works in.
void focusWindow(Gtk::Window& window);

// Goes into `entry` as Tab goes into it, its text selected, and types `text`:
// characters found on the keyboard without a modifier (digits, small
// letters, ',' and '.').
void typeInto(Gtk::Entry& entry, const std::string& text);

// Presses and releases the key `keysym` (GDK_KEY_Tab, GDK_KEY_Return).
void pressOnKeyboard(unsigned keysym);

// Moves the pointer to the middle of `widget` and clicks the first button.
void clickWithMouse(Gtk::Widget& widget);

#endif
