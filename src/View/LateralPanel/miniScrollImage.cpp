/*
 * Shows the canvas's whole picture, scaled to fit the widget and centred, with the canvas's view
 * box drawn over it, and lets a left-button drag of that box move the canvas's view. The pixbuf is
 * the canvas's own, taken by reference, and the box is the canvas's Rectangle, so both follow the
 * canvas without copying. ViewChanged and ImageLoaded notifications refit and redraw, and each
 * frame refits to the current allocation. A press inside the box starts a drag; each motion or
 * release moves the box by the pointer's change in picture fractions and sends the box's corners
 * back to the canvas.
 */
#include "miniScrollImage.h"

#include <algorithm>

#include "NotifyCode.h"
#include "ScrollImage.h"

miniScrollImage::miniScrollImage(ScrollImage* _scrollImage)
    : image(_scrollImage->getImageRef()), scrollImage(_scrollImage) {
  // Scroll events are taken but left unhandled: the wheel does nothing here.
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK |
             Gdk::POINTER_MOTION_MASK);
  set_can_focus(true);
  set_image_from_file();
}

miniScrollImage::~miniScrollImage() { unsubscribe(); }

void miniScrollImage::subscribe() {
  scrollImage->subscribe(this);
  update(ImageLoaded);
}

void miniScrollImage::unsubscribe() { scrollImage->unsubscribe(this); }

void miniScrollImage::update(int code) {
  // Any other notification code leaves the overview untouched.
  if (code != ViewChanged && code != ImageLoaded) return;
  // Only a new picture needs the reference taken again; a view change keeps the same pixels.
  if (code == ImageLoaded) image = scrollImage->getImageRef();
  set_image_from_file();
  queue_draw();
}

void miniScrollImage::set_image_from_file() {
  // The size comes first so that a press before the next frame already maps
  // the pointer with the new picture's scale.
  if (image) {
    imgWidth = image->get_width();
    imgHeight = image->get_height();
  }
  fit();
  rectangle = scrollImage->getRectangleMiniScroll();
  rectangle->setImageDim(imgWidth, imgHeight);
}

void miniScrollImage::fit() {
  // Worked example: a 200x100 window (ratio 2) and a 400x400 picture (ratio 1) give scale 100/400
  // = 0.25, so the height fills and the picture is 100 pixels wide.
  const double windowRatio = static_cast<double>(winWidth) / winHeight;
  const double pictureRatio = static_cast<double>(imgWidth) / imgHeight;
  if (windowRatio > pictureRatio)
    scale = static_cast<double>(winHeight) / imgHeight;
  else
    scale = static_cast<double>(winWidth) / imgWidth;
  imgFocusX = imgWidth / 2.0;
  imgFocusY = imgHeight / 2.0;
}

bool miniScrollImage::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const int width = get_allocated_width();
  const int height = get_allocated_height();
  // An allocation below one pixel is never stored, so fit never divides by a zero window size.
  if (!image || width < 1 || height < 1) return false;
  winWidth = width;
  winHeight = height;
  imgWidth = image->get_width();
  imgHeight = image->get_height();
  fit();

  // Only the part the picture covers is painted, so the pane's background
  // shows around it.
  OffsetX = winWidth / 2.0 - scale * imgFocusX;
  OffsetY = winHeight / 2.0 - scale * imgFocusY;
  const double minX = std::max(0.0, OffsetX);
  const double minY = std::max(0.0, OffsetY);
  // With the focus at the centre, this is the picture's right edge on screen, cut to the widget.
  const double maxX = std::min(static_cast<double>(winWidth), (imgWidth - imgFocusX) * scale + winWidth / 2.0);
  const double maxY = std::min(static_cast<double>(winHeight), (imgHeight - imgFocusY) * scale + winHeight / 2.0);
  painter.paintArea(cr, image, scale, OffsetX, OffsetY, static_cast<int>(minX), static_cast<int>(minY),
                    static_cast<int>(maxX - minX), static_cast<int>(maxY - minY));
  rectangle->draw(cr, scale, OffsetX, OffsetY);
  return false;
}

void miniScrollImage::pointerAt(double x, double y) {
  lastXMouse = static_cast<int>(x);
  lastYMouse = static_cast<int>(y);
  OffsetX = (winWidth / 2) - scale * imgFocusX;
  OffsetY = (winHeight / 2) - scale * imgFocusY;
  // Example: offset 50, width 400, scale 0.25, pointer x 100 gives (100-50)/100 = 0.5, the
  // picture's middle.
  positionX = (lastXMouse - OffsetX) / (imgWidth * scale);
  positionY = (lastYMouse - OffsetY) / (imgHeight * scale);
}

bool miniScrollImage::on_button_press_event(GdkEventButton* event) {
  if (event->button != 1) return false;
  grab_focus();
  if (!image) return true;
  pointerAt(event->x, event->y);
  // A press outside the box only takes focus and starts no drag.
  if (rectangle->inside(positionX, positionY)) {
    leftButtonPressed = true;
    previousX = positionX;
    previousY = positionY;
  }
  return true;
}

bool miniScrollImage::on_motion_notify_event(GdkEventMotion* event) {
  if (!leftButtonPressed) return false;
  dragStep(event->x, event->y);
  showBoxOnCanvas();
  return true;
}

bool miniScrollImage::on_button_release_event(GdkEventButton* event) {
  // The release applies its last step before the drag ends.
  if (!leftButtonPressed) return false;
  dragStep(event->x, event->y);
  leftButtonPressed = false;
  showBoxOnCanvas();
  return true;
}

void miniScrollImage::dragStep(double x, double y) {
  pointerAt(x, y);
  // Moving by the change since the previous step keeps the box's offset under the pointer.
  rectangle->move(positionX - previousX, positionY - previousY);
  queue_draw();
  previousX = positionX;
  previousY = positionY;
}

void miniScrollImage::showBoxOnCanvas() {
  const std::vector<pointShape*>& corners = rectangle->getPoints();
  // Points 0 and 2 are passed as left, top, right and bottom.
  scrollImage->setRectangleView(corners[0]->getX(), corners[0]->getY(), corners[2]->getX(), corners[2]->getY());
}
