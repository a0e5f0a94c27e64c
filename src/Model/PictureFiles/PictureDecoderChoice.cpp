#include "PictureDecoderChoice.h"

#include <filesystem>
#include <utility>

namespace {

struct Choice {
  std::string program;
  unsigned baseSeconds;
};

std::string besideExecutable() {
  std::error_code unreadable;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", unreadable);
  return (executable.parent_path() / "picture_decoder").string();
}

// Made on first use, which may come before this file's statics are: a test
// program chooses its decoder as it starts.
Choice& choice() {
  static Choice chosen{besideExecutable(), PictureDecoderChoice::standardBaseSeconds};
  return chosen;
}

}  // namespace

void PictureDecoderChoice::use(std::string program, unsigned baseSeconds) {
  choice() = Choice{std::move(program), baseSeconds};
}

const std::string& PictureDecoderChoice::program() { return choice().program; }

unsigned PictureDecoderChoice::baseSeconds() { return choice().baseSeconds; }
