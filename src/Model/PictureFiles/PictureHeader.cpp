#include "PictureHeader.h"

#include <cstring>

#include "BmpHeader.h"
#include "ExrHeader.h"
#include "HeaderVerdict.h"
#include "Jpeg2000Header.h"
#include "JpegHeader.h"
#include "PamHeader.h"
#include "PfmHeader.h"
#include "PictureFileBytes.h"
#include "PngHeader.h"
#include "PnmHeader.h"
#include "RadianceHeader.h"
#include "RegularFileRead.h"
#include "SunRasterHeader.h"
#include "TiffHeader.h"
#include "WebpHeader.h"

namespace {

using Bytes = PictureFileBytes::Bytes;

// The bytes that tell every format read here, DICOM's mark at 128 the last.
constexpr std::size_t startBytes = 132;

// OpenCV's reading: the first of its decoders, in its order, that takes the
// file's start decodes it; DICOM, which it reads through GDCM, is not read
// here.
HeaderVerdict openCvReading(const PictureFileBytes& file, const Bytes& start) {
  const auto taken = [](const HeaderVerdict& reading) { return reading.outcome != HeaderVerdict::otherFormat; };
  HeaderVerdict reading = BmpHeader::read(start);
  if (taken(reading) || taken(reading = RadianceHeader::read(file, start))) return reading;
  // OpenCV takes a JPEG by three bytes, the start marker and a marker's first.
  if (PictureFileBytes::startsWith(start, "\xFF\xD8\xFF", 3)) return JpegHeader::read(file, start);
  if (taken(reading = WebpHeader::read(start)) || taken(reading = SunRasterHeader::read(start)) ||
      taken(reading = PnmHeader::read(file, start)) || taken(reading = PamHeader::read(file, start)) ||
      taken(reading = PfmHeader::read(file, start)) || taken(reading = TiffHeader::read(file, start)) ||
      taken(reading = PngHeader::read(start)))
    return reading;
  if (start.size() >= startBytes && std::memcmp(&start[128], "DICM", 4) == 0)
    return HeaderVerdict::of(HeaderVerdict::cannotTell);
  if (taken(reading = Jpeg2000Header::read(file, start))) return reading;
  return ExrHeader::read(file, start);
}

}  // namespace

PictureHeader PictureHeader::read(const Model::RegularFileRead& opened) {
  PictureHeader header;
  const PictureFileBytes file(opened);
  if (!file.isOpen()) return header;
  header.fileBytes = file.size();
  const HeaderVerdict reading = openCvReading(file, file.at(0, startBytes));
  switch (reading.outcome) {
    case HeaderVerdict::otherFormat:
      header.outcome = Outcome::otherFormat;
      break;
    case HeaderVerdict::decoderRefuses:
    case HeaderVerdict::cannotTell:
      header.outcome = Outcome::unreadable;
      break;
    case HeaderVerdict::size:
      header.outcome = Outcome::size;
      header.width = reading.width;
      header.height = reading.height;
      header.leastFileBytes = reading.leastFileBytes;
      header.tileWidth = reading.tileWidth;
      header.tileHeight = reading.tileHeight;
      break;
  }
  return header;
}

bool PictureHeader::takenByAnalyses(const Model::RegularFileRead& opened) {
  const PictureFileBytes file(opened);
  return file.isOpen() && openCvReading(file, file.at(0, startBytes)).outcome != HeaderVerdict::otherFormat;
}
