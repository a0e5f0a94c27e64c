#ifndef PICTUREREAD_H
#define PICTUREREAD_H

#include <gdkmm/pixbuf.h>

#include <cstdint>
#include <string>

#include "PictureFileCheck.h"

// A picture file read for the windows by the analyses' own read
// (ColourPictureRead for display): only a picture an analysis can read
// opens, with the pixels the analyses see. A file that is not a regular
// file, or in a format the analyses do not read, is refused before any
// decoder sees it; the file is opened once, and the size its header claims
// is judged on that very file, which the decoder then decodes in a process
// of its own, the size it reads judged again. The decoded
// pixels, 8-bit red-green-blue as the decoder writes them, become the
// picture without a copy: an alpha channel is not read, so a transparent part
// shows the colour it stores, as the analyses see it.
class PictureRead {
 public:
  // Decodes the picture at `path`; a picture whose decoded form (4 bytes a
  // pixel) exceeds `limitBytes` is refused.
  explicit PictureRead(const std::string& path, std::uint64_t limitBytes = PictureFileCheck::defaultDecodedLimit());

  // The decoded picture; null when it was refused or cannot be read.
  const Glib::RefPtr<Gdk::Pixbuf>& picture() const { return decoded; }
  // Why the picture was refused, as a user can read it (not a regular file,
  // in a format the analyses do not read, too large, or a JPEG whose data
  // runs on past its picture), naming the file; empty otherwise.
  const std::string& refusal() const { return refusalReason; }
  // Why there is no picture, for the log: the refusal, or the kind of error
  // ("FileError: " for a file that cannot be read, "DecoderError: " for one
  // in which no picture is found) and its words, naming the file; empty
  // when it was read.
  std::string failure() const;
  // Why there is no picture, as a user can read it: the refusal, or that the
  // file cannot be read and why, naming it; empty when it was read.
  std::string message() const;
  // False for a JPEG whose data ends before the picture does: shown all the
  // same, grey where its data ends. Judged on the very file decoded.
  bool complete() const { return wholePicture; }

 private:
  Glib::RefPtr<Gdk::Pixbuf> decoded;
  std::string refusalReason;
  std::string readError;
  std::string readCause;
  bool wholePicture = true;
};

#endif
