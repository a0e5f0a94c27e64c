/*
 * Turns a picture file into decoded 8-bit colour pixels, or into a reason a user can read for why
 * there are none. The constructor takes the checks in order: the open, the header by the size rule
 * of the use, a JPEG's completeness, then the decode in a separate DecoderProcess, stopping at the
 * first refusal. The decoded size is judged again by the same rule. A refusal (a rule said no) is
 * kept apart from a failure (unreadable, or no picture found), and message() joins them.
 */
#include "ColourPictureRead.h"

#include <csignal>
#include <cstring>

#include "DecoderProcess.h"
#include "OpenedPicture.h"
#include "PictureDecoderChoice.h"
#include "PictureFileCheck.h"
#include "PictureHeader.h"
#include "RegularFileRead.h"

namespace {

// The size rule of `use`: empty when a picture of `width` x `height` may be
// decoded from `path` within `limitBytes`, else the refusal naming the file.
using SizeRule = std::string (*)(const std::string& path, int width, int height, std::uint64_t limitBytes);

// Picks the rule for a decoded picture's width and height, the same rule headerRefusal applies to
// the file's header.
SizeRule sizeRule(ColourPictureRead::Use use) {
  return use == ColourPictureRead::Use::display ? SizeRule(&PictureFileCheck::sizeRefusal)
                                                : SizeRule(&PictureFileCheck::detectionRefusal);
}

// The header judgement of a picture for `use`: empty when it may be decoded.
std::string headerRefusal(const OpenedPicture& picture, ColourPictureRead::Use use, std::uint64_t limitBytes) {
  return use == ColourPictureRead::Use::display
             ? PictureFileCheck::sizeRefusal(picture.path(), *picture.file(), limitBytes)
             : PictureFileCheck::detectionRefusal(picture.path(), *picture.file(), limitBytes);
}

// The name of `signal`, as SIGTERM; its number where it has none.
std::string signalName(int signal) {
  // sigabbrev_np gives the name without "SIG" (15 gives "TERM") and null for a number with no
  // name.
  const char* abbreviation = sigabbrev_np(signal);
  return abbreviation != nullptr ? std::string("SIG") + abbreviation : "number " + std::to_string(signal);
}

// Outcomes not listed (decoded, noPicture, unreadable) give an empty refusal. The constructor
// records the last two as failures.
std::string decoderRefusal(const std::string& path, const DecoderProcess& decode) {
  switch (decode.outcome()) {
    case DecoderProcess::Outcome::outOfMemory:
      return "The picture " + path + " is too large to decode within the memory a picture may use.";
    case DecoderProcess::Outcome::outOfTime:
      return "The picture " + path + " took too long to decode.";
    case DecoderProcess::Outcome::fileSize:
      return "The picture " + path + " is too large to decode within the file-size limit of " +
             std::to_string(decode.fileSizeLimit()) + " bytes this program runs under.";
    case DecoderProcess::Outcome::endedOutside:
      // A kill is what the system's out-of-memory killer sends.
      if (decode.signal() == SIGKILL)
        return "The picture " + path +
               " could not be decoded: its decoder was ended by the system, perhaps for lack of memory.";
      return "The picture " + path + " could not be decoded: its decoder was ended by the signal " +
             signalName(decode.signal()) + ", from the system or another program.";
    case DecoderProcess::Outcome::stopped:
      return "The picture " + path + " could not be decoded: the decoder stopped on the error \"" +
             decode.reason() + "\".";
    case DecoderProcess::Outcome::notStarted:
      return "The picture " + path + " could not be decoded: the picture decoder " + PictureDecoderChoice::program() +
             " is missing or cannot be run; it must stay beside the program.";
    case DecoderProcess::Outcome::notLoaded:
      return "The picture " + path + " could not be decoded: the picture decoder " + PictureDecoderChoice::program() +
             " cannot be run: the system cannot load " +
             (decode.library().empty() ? std::string("its libraries") : "its library " + decode.library()) + ".";
    case DecoderProcess::Outcome::failed:
      return "The picture " + path + " could not be decoded: the decoder failed.";
    default:
      return "";
  }
}

}  // namespace

// Opens the file once and goes on as for a picture already opened.
ColourPictureRead::ColourPictureRead(const std::string& path, Use use, std::uint64_t limitBytes)
    : ColourPictureRead(OpenedPicture(path), use, limitBytes) {}

// The open's refusal and failure are kept as they stand, so a file that could not be opened
// reports why.
ColourPictureRead::ColourPictureRead(const OpenedPicture& picture, Use use, std::uint64_t limitBytes)
    : picturePath(picture.path()), refusalReason(picture.refusal()), failureReason(picture.failure()) {
  if (picture.file() == nullptr) return;
  const Model::RegularFileRead& file = *picture.file();
  // Replaces the open's empty refusal. The header is judged before the file's data is read for
  // completeness or decoded.
  refusalReason = headerRefusal(picture, use, limitBytes);
  if (!refusalReason.empty()) return;
  // A JPEG cut short is only shown. An analysis refuses it, as does any use for one whose data
  // runs on.
  const PictureFileCheck::Completeness completeness = PictureFileCheck::completeness(file);
  wholePicture = completeness == PictureFileCheck::Completeness::whole;
  // A JPEG whose data runs on past its picture is shown by no use: its
  // decoder would read on to the file's end looking for its end.
  if (completeness == PictureFileCheck::Completeness::runsOn || (!wholePicture && use == Use::analysis)) {
    refusalReason = PictureFileCheck::incompleteMessage(picture.path());
    return;
  }
  const PictureHeader header = PictureHeader::read(file);
  // Multiplied in 64 bits, so 70000 x 70000 = 4.9e9 pixels cannot overflow. This count sets the
  // decoder's processor time.
  const std::uint64_t pixels = static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(header.height);
  const DecoderProcess decode(file.openedDescriptor(),
                              use == Use::display ? DecoderProcess::Order::redGreenBlue
                                                  : DecoderProcess::Order::blueGreenRed,
                              limitBytes, pixels);
  // Set for every outcome: empty for a decode, so the size check below may still refuse.
  refusalReason = decoderRefusal(picture.path(), decode);
  if (decode.outcome() == DecoderProcess::Outcome::decoded) {
    // The decoded sides are judged again, since the file may have changed since its header was
    // read. A refusal here leaves the picture empty.
    refusalReason = sizeRule(use)(picture.path(), decode.pixels().cols, decode.pixels().rows, limitBytes);
    if (refusalReason.empty()) decoded = decode.pixels();
  }
  // No picture found is a failure, not a refusal: nothing forbade the decode.
  noPictureFound = decode.outcome() == DecoderProcess::Outcome::noPicture;
  if (noPictureFound) failureReason = "the decoder finds no picture in it";
  if (decode.outcome() == DecoderProcess::Outcome::unreadable)
    failureReason = Model::RegularFileRead::unreadable(decode.openError());
}

std::string ColourPictureRead::message() const {
  // A refusal comes before any failure. With neither, the empty string says the picture was
  // decoded.
  if (!refusalReason.empty() || failureReason.empty()) return refusalReason;
  return "The picture " + picturePath + " cannot be read: " + failureReason + ".";
}
