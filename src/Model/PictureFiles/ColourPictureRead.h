#ifndef COLOURPICTUREREAD_H
#define COLOURPICTUREREAD_H

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>

class OpenedPicture;

// The one read of a picture file, for the windows and the analyses alike:
// decoded in 8-bit colour, with the file's orientation tag ignored, from the
// file opened once (OpenedPicture), whose header every check judged first,
// by the rule of the picture's use. The decode itself runs in a process of
// its own that the system bounds (DecoderProcess), handed that file: a
// decode that takes more memory than the picture may use, or more time than
// its size warrants, or that crashes, is refused and ends only that
// process; the size decoded is judged again by the use's rule, so a file
// written over meanwhile gains nothing but a refusal or its own pixels
// within the bounds. So the windows and the analyses open the same
// pictures, with the same pixels, held once.
class ColourPictureRead {
 public:
  // What the picture is read for. A picture shown in a window may take 4
  // bytes a pixel (PictureFileCheck::sizeRefusal), and one cut short is shown
  // all the same, grey where a JPEG's data ends; an analysis needs room for
  // its detection (PictureFileCheck::detectionRefusal) and refuses a picture
  // cut short, since half a cell would be measured as a whole one. A JPEG
  // whose data runs on past all its picture can hold is refused in both
  // uses (PictureFileCheck::completeness).
  enum class Use { display, analysis };

  // Opens the picture at `path` and decodes it, `limitBytes` the memory its
  // use may take.
  ColourPictureRead(const std::string& path, Use use, std::uint64_t limitBytes);
  // Decodes a picture already opened.
  ColourPictureRead(const OpenedPicture& picture, Use use, std::uint64_t limitBytes);

  // The decoded picture, red-green-blue for display (as the windows show
  // it) and blue-green-red for an analysis (as OpenCV orders colour); empty
  // when it was refused or cannot be read.
  cv::Mat& picture() { return decoded; }
  // Why the picture was refused, as a user can read it, naming the file;
  // empty otherwise.
  const std::string& refusal() const { return refusalReason; }
  // Why there is no picture although nothing refused it (the file cannot be
  // read, even where only the decoder's open of it by its name is refused,
  // or the decoder finds no picture in it, with the system's reason where
  // the system refused an open or a read); empty otherwise.
  const std::string& failure() const { return failureReason; }
  // Why there is no picture, as a user can read it, naming the file: the
  // refusal, or that the picture cannot be read and why (the failure);
  // empty when it was decoded.
  std::string message() const;
  // Whether the failure is the decoder's: the file was read whole, but no
  // picture was found in it.
  bool decoderFailed() const { return noPictureFound; }
  // False for a JPEG whose data ends before its end (shown, never analysed).
  bool complete() const { return wholePicture; }

 private:
  std::string picturePath;
  std::string refusalReason;
  std::string failureReason;
  bool wholePicture = true;
  bool noPictureFound = false;
  cv::Mat decoded;
};

#endif
