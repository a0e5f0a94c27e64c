#include "PictureSnapshot.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "PictureFileCheck.h"
#include "PictureHeader.h"
#include "PlatformFiles.h"
#include "UnnamedFile.h"

namespace {

const char* const notCopied = "the file cannot be copied into memory";

}  // namespace

PictureSnapshot::PictureSnapshot(std::string path, std::uint64_t limitBytes) : picturePath(std::move(path)) {
  Model::RegularFileRead file(picturePath);
  if (file.notRegularFile()) {
    refusalReason = PictureFileCheck::notRegularMessage(picturePath);
    return;
  }
  if (!file.readable()) {
    failureReason = file.refusal();
    return;
  }
  if (!PictureHeader::takenByAnalyses(file)) {
    refusalReason = PictureFileCheck::otherFormatMessage(picturePath);
    return;
  }
  // A JPEG or PNG whose end lies beyond the limit is refused for its length,
  // so it is not looked through further.
  const std::uint64_t length = PictureFileCheck::decodedBytes(file, limitBytes);
  refusalReason = PictureFileCheck::lengthRefusal(picturePath, length, limitBytes);
  if (refusalReason.empty()) copyFrom(file, length);
}

PictureSnapshot::~PictureSnapshot() {
  opened.reset();
  if (descriptor >= 0) close(descriptor);
}

std::string PictureSnapshot::name() const { return opened ? UnnamedFile::nameOf(descriptor) : ""; }

void PictureSnapshot::copyFrom(Model::RegularFileRead& file, std::uint64_t length) {
  descriptor = memfd_create("picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (descriptor < 0) {
    failureReason = notCopied;
    return;
  }
  // Whatever the file comes to hold beyond the length judged is not copied.
  char block[65536];
  for (std::uint64_t left = length; left > 0;) {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof block));
    const std::size_t count = file.readBlock(block, wanted);
    if (count == 0) break;
    if (!PlatformFiles::writeWhole(descriptor, block, count)) {
      failureReason = notCopied;
      return;
    }
    left -= count;
  }
  if (!file.readable()) {
    failureReason = file.refusal();
    return;
  }
  if (fcntl(descriptor, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
    failureReason = notCopied;
    return;
  }
  // Opened again through its name, the copy reads as the regular file it is.
  opened = std::make_unique<Model::RegularFileRead>(UnnamedFile::nameOf(descriptor));
  if (opened->readable()) return;
  failureReason = opened->refusal();
  opened.reset();
}
