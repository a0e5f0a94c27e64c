// Every picture read decodes in a process of its own that the system bounds:
// a decode that passes its memory or its time, crashes, aborts, stops on an
// error, is ended from outside or passes the program's file-size limit ends
// only that process, and the read refuses the picture with a message that
// says which, leaving no descriptor and no child behind; a decoder that
// cannot be started or loaded is named. The
// decoder is held to the picture's limit, and to a time that
// grows with its pixels; it is handed nothing else of the program, and
// nothing it leaves behind can reach the program's pixels.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <optional>
#include <string>
#include <utility>

#include "ColourPictureRead.h"
#include "DecoderProcess.h"
#include "EnvironmentSetting.h"
#include "OpenedPicture.h"
#include "OtherUser.h"
#include "PictureDecoderChoice.h"
#include "PictureFileCheck.h"
#include "TemporaryPicture.h"
#include "TextureLBP.h"
#include "imageConversor.h"
#include "regionDetectorCyst.h"
#include "regionDetectorEdges.h"

namespace {

namespace fs = std::filesystem;

std::string testDecoder(const std::string& fault) { return std::string(TEST_DECODERS) + "/" + fault + "_decoder"; }

// Starts `program` for the reads made during the object's life, `baseSeconds`
// its time before its picture's share; then the decoder chosen before.
class DecoderChosen {
 public:
  explicit DecoderChosen(const std::string& program, unsigned baseSeconds = PictureDecoderChoice::standardBaseSeconds)
      : previous(PictureDecoderChoice::program()), previousSeconds(PictureDecoderChoice::baseSeconds()) {
    PictureDecoderChoice::use(program, baseSeconds);
  }
  ~DecoderChosen() { PictureDecoderChoice::use(previous, previousSeconds); }
  DecoderChosen(const DecoderChosen&) = delete;
  DecoderChosen& operator=(const DecoderChosen&) = delete;

 private:
  std::string previous;
  unsigned previousSeconds;
};

std::size_t openDescriptors() {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                std::filesystem::directory_iterator()));
}

// True when this process has no child, ended or not.
bool noChildLeft() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

constexpr ColourPictureRead::Use bothUses[] = {ColourPictureRead::Use::display, ColourPictureRead::Use::analysis};

std::string useName(ColourPictureRead::Use use) {
  return use == ColourPictureRead::Use::display ? "display" : "analysis";
}

// The time decoders are given two seconds of processor time, a base of
// one and the picture's share; the others have the programs' own. The time
// decoder ends at its processor-time signal, the hardtime one ignores it
// and spins on to its hard limit. The decoder killed from outside is killed
// at once, as the system's out-of-memory killer would; the unwritten one
// reports rows it never wrote; the garbled one tells an error that fills
// its field, without an end, with characters that are not printable among
// others. A decoder program may be missing, or a file that cannot be run
// (the picture itself), or need a library the system's loader cannot find
// (the unloadable one), which the loader names; the exit127 decoder ends
// with the loader's status all the same, after words of its own.
TEST(DecoderProcess, ADecodeThatFailsEndsOnlyItsProcessAndSaysHow) {
  const TemporaryPicture picture(cv::Mat(20, 30, CV_8UC3, cv::Scalar(10, 20, 30)), ".png");
  const std::string prefix = "The picture " + picture.path();
  const std::string missing = std::filesystem::temp_directory_path() / "no such folder" / "picture_decoder";
  const unsigned standard = PictureDecoderChoice::standardBaseSeconds;
  const struct {
    std::string program;
    unsigned baseSeconds;
    std::string refusal;
  } cases[] = {
      {testDecoder("memory"), standard, prefix + " is too large to decode within the memory a picture may use."},
      {testDecoder("time"), 1, prefix + " took too long to decode."},
      {testDecoder("hardtime"), 1, prefix + " took too long to decode."},
      {testDecoder("crash"), standard, prefix + " could not be decoded: the decoder failed."},
      {testDecoder("abort"), standard, prefix + " could not be decoded: the decoder failed."},
      {testDecoder("unwritten"), standard, prefix + " could not be decoded: the decoder failed."},
      {testDecoder("killed"), standard,
       prefix + " could not be decoded: its decoder was ended by the system, perhaps for lack of memory."},
      {testDecoder("garbled"), standard,
       prefix + " could not be decoded: the decoder stopped on the error \"?[2J???" + std::string(249, 'x') + "\"."},
      {missing, standard,
       prefix + " could not be decoded: the picture decoder " + missing +
           " is missing or cannot be run; it must stay beside the program."},
      {picture.path(), standard,
       prefix + " could not be decoded: the picture decoder " + picture.path() +
           " is missing or cannot be run; it must stay beside the program."},
      {testDecoder("unloadable"), standard,
       prefix + " could not be decoded: the picture decoder " + testDecoder("unloadable") +
           " cannot be run: the system cannot load its library libwithheld_codec.so."},
      {testDecoder("exit127"), standard, prefix + " could not be decoded: the decoder failed."},
  };
  for (const auto& c : cases) {
    const DecoderChosen chosen(c.program, c.baseSeconds);
    for (const ColourPictureRead::Use use : bothUses) {
      SCOPED_TRACE(c.program + " " + useName(use));
      const std::size_t descriptorsBefore = openDescriptors();
      ColourPictureRead read(picture.path(), use, std::uint64_t{1} << 20);
      EXPECT_EQ(read.refusal(), c.refusal);
      EXPECT_TRUE(read.picture().empty());
      EXPECT_FALSE(read.decoderFailed());
      EXPECT_EQ(openDescriptors(), descriptorsBefore);
      EXPECT_TRUE(noChildLeft());
    }
  }
}

// The signalled decoder ends by the signal the test sets: one that only
// another program or the system sends is told as an end from outside, one
// a fault of the decoder raises as its failure, the processor-time one as
// a decode that took too long.
TEST(DecoderProcess, ASignalFromOutsideIsToldAsSuchAndAFaultsAsTheDecodersFailure) {
  const TemporaryPicture picture(cv::Mat(20, 30, CV_8UC3, cv::Scalar(10, 20, 30)), ".png");
  const std::string prefix = "The picture " + picture.path();
  const auto fromOutside = [&](const std::string& name) {
    return prefix + " could not be decoded: its decoder was ended by the signal " + name +
           ", from the system or another program.";
  };
  const std::string failed = prefix + " could not be decoded: the decoder failed.";
  const struct {
    int signal;
    std::string refusal;
  } cases[] = {
      {SIGTERM, fromOutside("SIGTERM")}, {SIGINT, fromOutside("SIGINT")},   {SIGHUP, fromOutside("SIGHUP")},
      {SIGQUIT, fromOutside("SIGQUIT")}, {SIGUSR1, fromOutside("SIGUSR1")}, {SIGUSR2, fromOutside("SIGUSR2")},
      {SIGPIPE, fromOutside("SIGPIPE")}, {SIGALRM, fromOutside("SIGALRM")}, {SIGSEGV, failed},
      {SIGBUS, failed},                  {SIGILL, failed},                  {SIGFPE, failed},
      {SIGABRT, failed},                 {SIGXCPU, prefix + " took too long to decode."},
  };
  const DecoderChosen chosen(testDecoder("signalled"));
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    const EnvironmentSetting signal("TEST_DECODER_SIGNAL", std::to_string(c.signal));
    ColourPictureRead read(picture.path(), ColourPictureRead::Use::display, std::uint64_t{1} << 20);
    EXPECT_EQ(read.refusal(), c.refusal);
    EXPECT_TRUE(noChildLeft());
  }
}

// A program held to a file-size limit below what its decoder writes (a
// header page and three bytes a pixel) refuses the picture as too large
// for that limit, which it names, whether the decoder's write of the pixels
// is cut short by it, refused at it, or the program cannot make even the
// page; the programs ignore the limit's signal.
TEST(DecoderProcess, APictureTooLargeForTheProgramsFileSizeLimitIsToldSo) {
  const TemporaryPicture picture(cv::Mat(200, 200, CV_8UC3, cv::Scalar(10, 20, 30)), ".png");
  for (const rlim_t limit : {rlim_t{65536}, rlim_t{4096}, rlim_t{1000}}) {
    SCOPED_TRACE("a limit of " + std::to_string(limit) + " bytes");
    const std::string refusal = "The picture " + picture.path() +
                                " is too large to decode within the file-size limit of " + std::to_string(limit) +
                                " bytes this program runs under.";
    EXPECT_EXIT(
        {
          std::signal(SIGXFSZ, SIG_IGN);
          rlimit held{};
          held.rlim_cur = limit;
          held.rlim_max = RLIM_INFINITY;
          setrlimit(RLIMIT_FSIZE, &held);
          ColourPictureRead read(picture.path(), ColourPictureRead::Use::display, std::uint64_t{1} << 30);
          std::fprintf(stderr, "refused: %s\n", read.refusal().c_str());
          std::_Exit(read.refusal() == refusal ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}

// A picture made unreadable after the program opened it (here by its mode,
// and read by another user where the tests run as the superuser, whom no
// mode stops) cannot be opened again by its name, as the decoder opens it:
// the read says the file cannot be read, and why, not that it holds no
// picture.
TEST(DecoderProcess, APictureMadeUnreadableBeforeItsDecodeIsToldUnreadable) {
  const TemporaryPicture picture(cv::Mat(20, 30, CV_8UC3, cv::Scalar(10, 20, 30)), ".png");
  const OpenedPicture opened(picture.path());
  ASSERT_NE(opened.file(), nullptr);
  ASSERT_EQ(chmod(picture.path().c_str(), 0), 0);
  for (const ColourPictureRead::Use use : bothUses) {
    SCOPED_TRACE(useName(use));
    EXPECT_EXIT(
        {
          if (mayActAsOtherUser() &&
              (setgroups(0, nullptr) != 0 || setgid(otherGroup) != 0 || setuid(otherUser) != 0))
            std::_Exit(2);
          ColourPictureRead read(opened, use, std::uint64_t{1} << 20);
          std::fprintf(stderr, "refused: \"%s\", failed: \"%s\"\n", read.refusal().c_str(), read.failure().c_str());
          std::_Exit(read.refusal().empty() && read.failure() == "the file cannot be read (Permission denied)" &&
                             !read.decoderFailed() && read.picture().empty()
                         ? 0
                         : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}

// Every read of an analysis tells why it has no picture of a file that
// cannot be read, with the system's reason: a file of mode 000, and one
// whose permissions are taken between the program's open of it and its
// decode, so that only the decoder's own open of it fails (a decoder that
// takes them, then opens the file). Read by a user whom modes bind, the
// other user where the tests run as the superuser, who then owns the file
// to take its permissions.
TEST(DecoderProcess, EveryReadOfAnAnalysisTellsWhyAFileCannotBeRead) {
  const fs::path folder = fs::temp_directory_path() / ("unreadable-" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms(0755));
  const struct {
    const char* name;
    std::string decoder;
    fs::perms mode;
  } cases[] = {
      {"mode 000", PictureDecoderChoice::program(), fs::perms::none},
      {"permissions taken before the decode", testDecoder("revoked"), fs::perms(0644)},
  };
  // Why each read of an analysis has no picture of `file`.
  const std::pair<const char*, std::function<std::string(const std::string&)>> reads[] = {
      {"readColourPicture",
       [](const std::string& file) {
         std::string why;
         readColourPicture(file, &why);
         return why;
       }},
      {"cell detector",
       [](const std::string& file) {
         regionDetectorEdges detector;
         try {
           detector.setFilename(file);
         } catch (int) {
         }
         return detector.getReadRefusal();
       }},
      {"cyst detector",
       [](const std::string& file) {
         regionDetectorCyst detector(file, 10, 50);
         try {
           detector.compute(0);
         } catch (int) {
         }
         return detector.getReadRefusal();
       }},
      {"cyst classifier's texture",
       [](const std::string& file) {
         TextureLBP texture;
         try {
           texture.setImage(file, 2);
         } catch (int) {
         }
         return texture.getReadRefusal();
       }},
  };
  const std::string file = (folder / "cells.png").string();
  const std::string expected = "The picture " + file + " cannot be read: the file cannot be read (Permission denied).";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DecoderChosen chosen(c.decoder);
    for (const auto& [reader, read] : reads) {
      SCOPED_TRACE(reader);
      ASSERT_TRUE(cv::imwrite(file, cv::Mat(20, 30, CV_8UC3, cv::Scalar(10, 20, 30))));
      if (mayActAsOtherUser()) {
        ASSERT_EQ(chown(file.c_str(), otherUser, otherGroup), 0);
      }
      fs::permissions(file, c.mode);
      EXPECT_TRUE(endsWithinBoundByModes(20, [&read = read, &file, &expected] {
        const std::string why = read(file);
        if (why == expected) return;
        std::fprintf(stderr, "told: \"%s\"\n", why.c_str());
        std::_Exit(1);
      }));
      fs::remove(file);
    }
  }
  fs::remove_all(folder);
}

// What a decoder writes on its standard error reaches the program's, as
// far as its pipe holds it; a decoder that writes far more is not held up
// by it, and its picture is read.
TEST(DecoderProcess, WhatTheDecoderWritesOnItsStandardErrorIsPassedOnWithoutHoldingItUp) {
  const TemporaryPicture picture(cv::Mat(20, 30, CV_8UC3, cv::Scalar(10, 20, 30)), ".png");
  const DecoderChosen chosen(testDecoder("chatty"));
  testing::internal::CaptureStderr();
  const auto start = std::chrono::steady_clock::now();
  ColourPictureRead read(picture.path(), ColourPictureRead::Use::display, std::uint64_t{1} << 20);
  const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
  const std::string passedOn = testing::internal::GetCapturedStderr();
  EXPECT_EQ(read.refusal(), "");
  EXPECT_EQ(read.picture().size(), cv::Size(1, 1));
  EXPECT_LT(waited.count(), DecoderProcess::cpuSeconds(20 * 30));
  EXPECT_EQ(passedOn.rfind("chatty decoder: ....", 0), 0u) << passedOn.substr(0, 100);
  EXPECT_GE(passedOn.size(), std::size_t{4096});
  EXPECT_LT(passedOn.size(), std::size_t{1} << 20);
}

// A decoder that takes no processor time and waits on nothing is ended at
// its deadline, a few times its processor time, and reaped. Nothing else
// ends it before four times its deadline, when it ends itself.
TEST(DecoderProcess, ADecoderPastItsDeadlineIsEnded) {
  const TemporaryPicture picture(cv::Mat(20, 30, CV_8UC3, cv::Scalar(10, 20, 30)), ".png");
  const DecoderChosen chosen(testDecoder("stall"), 1);
  const std::size_t descriptorsBefore = openDescriptors();
  const auto start = std::chrono::steady_clock::now();
  ColourPictureRead read(picture.path(), ColourPictureRead::Use::display, std::uint64_t{1} << 20);
  const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited.count(), 2.0 * DecoderProcess::cpuSeconds(20 * 30) * DecoderProcess::deadlineBudgets);
  EXPECT_EQ(read.refusal(), "The picture " + picture.path() + " took too long to decode.");
  EXPECT_EQ(openDescriptors(), descriptorsBefore);
  EXPECT_TRUE(noChildLeft());
}

// The limits a decoder runs under, as the limits decoder reports them.
struct Limits {
  std::uint64_t addressSpace, addressSpaceHard, fileSize, fileSizeHard, seconds, secondsHard, core, coreHard;
};

Limits limitsOf(const std::string& file, std::uint64_t limitBytes) {
  ColourPictureRead read(file, ColourPictureRead::Use::analysis, limitBytes);
  Limits limits{};
  EXPECT_EQ(read.refusal(), "");
  if (read.picture().total() * 3 >= sizeof limits) std::memcpy(&limits, read.picture().data, sizeof limits);
  return limits;
}

// The same 1000 x 1000 picture in two files of different lengths: the
// memory the decoder may take is the picture's whole limit, whatever the
// length of its file, of which nothing is held for it; its processor time
// is the one programs give a picture of its pixels, with a harder limit
// above; it writes no core file and may write its pixels.
TEST(DecoderProcess, TheDecoderIsHeldToThePicturesWholeLimitAndATimeForItsPixels) {
  const cv::Mat pixels(1000, 1000, CV_8UC3, cv::Scalar(40, 80, 120));
  const TemporaryPicture png(pixels, ".png"), ppm(pixels, ".ppm");
  const std::uint64_t limit = std::uint64_t{1} << 30;
  const DecoderChosen chosen(testDecoder("limits"));
  const Limits fromPng = limitsOf(png.path(), limit), fromPpm = limitsOf(ppm.path(), limit);
  ASSERT_GT(std::filesystem::file_size(ppm.path()), std::filesystem::file_size(png.path()) + (1u << 20));
  EXPECT_EQ(fromPng.addressSpace, fromPpm.addressSpace);
  EXPECT_GE(fromPpm.addressSpace, limit);
  EXPECT_EQ(fromPpm.addressSpaceHard, fromPpm.addressSpace);
  EXPECT_GE(fromPpm.fileSize, 1000u * 1000 * 3);
  EXPECT_EQ(fromPpm.seconds, DecoderProcess::cpuSeconds(1000 * 1000));
  EXPECT_GE(fromPpm.seconds, PictureDecoderChoice::standardBaseSeconds);
  EXPECT_GT(fromPpm.secondsHard, fromPpm.seconds);
  EXPECT_EQ(fromPpm.core, 0u);
  EXPECT_EQ(fromPpm.coreHard, 0u);
}

// A program held to less processor time than a decode would be given holds
// its decoder to it, whether its hard limit holds it or only its soft one:
// the decoder starts, within the program's limits, neither raised.
TEST(DecoderProcess, ADecoderIsHeldNoLooserThanTheProgramThatStartsIt) {
  const TemporaryPicture picture(cv::Mat(20, 30, CV_8UC3, cv::Scalar(10, 20, 30)), ".png");
  const DecoderChosen chosen(testDecoder("limits"));
  ASSERT_GT(DecoderProcess::cpuSeconds(20 * 30), 3u) << "fixture: the program's limit is below the decoder's";
  for (const rlimit program : {rlimit{3, 3}, rlimit{3, RLIM_INFINITY}}) {
    SCOPED_TRACE("the program's hard limit " + std::to_string(program.rlim_max));
    EXPECT_EXIT(
        {
          setrlimit(RLIMIT_CPU, &program);
          const Limits limits = limitsOf(picture.path(), std::uint64_t{1} << 30);
          std::_Exit(limits.seconds == 3 && limits.secondsHard >= 3 && limits.secondsHard <= program.rlim_max ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}

// Both programs ignore the signal of a write past a file's size limit, and
// a program may block it: the decoder starts with every signal at its
// default all the same, so a write past the bound it is given ends it, told
// as a picture too large for its memory.
TEST(DecoderProcess, ADecoderWritingPastItsBoundIsToldTooLargeWhateverTheProgramDoesWithTheSignal) {
  const TemporaryPicture picture(cv::Mat(20, 30, CV_8UC3, cv::Scalar(10, 20, 30)), ".png");
  const DecoderChosen chosen(testDecoder("overwrite"));
  struct sigaction handledBefore {};
  sigaction(SIGXFSZ, nullptr, &handledBefore);
  sigset_t blockedBefore;
  pthread_sigmask(SIG_SETMASK, nullptr, &blockedBefore);
  sigset_t fileSizeSignal;
  sigemptyset(&fileSizeSignal);
  sigaddset(&fileSizeSignal, SIGXFSZ);
  for (const std::string treatment : {"left as it is", "ignored", "blocked"}) {
    SCOPED_TRACE(treatment);
    if (treatment == "ignored") std::signal(SIGXFSZ, SIG_IGN);
    if (treatment == "blocked") pthread_sigmask(SIG_BLOCK, &fileSizeSignal, nullptr);
    ColourPictureRead read(picture.path(), ColourPictureRead::Use::display, std::uint64_t{1} << 20);
    sigaction(SIGXFSZ, &handledBefore, nullptr);
    pthread_sigmask(SIG_SETMASK, &blockedBefore, nullptr);
    EXPECT_EQ(read.refusal(),
              "The picture " + picture.path() + " is too large to decode within the memory a picture may use.");
  }
}

// A descriptor the program left open across programs it starts, above the
// numbers the decoder is handed, is not handed to the decoder, which
// reports how many it has beyond its two.
TEST(DecoderProcess, TheDecoderIsHandedNothingElseOfTheProgram) {
  const TemporaryPicture picture(cv::Mat(20, 30, CV_8UC3, cv::Scalar(10, 20, 30)), ".png");
  const DecoderChosen chosen(testDecoder("descriptors"));
  const int opened = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(opened, 0);
  const int inheritable = fcntl(opened, F_DUPFD, 10);
  close(opened);
  ASSERT_GE(inheritable, 0);
  ColourPictureRead read(picture.path(), ColourPictureRead::Use::display, std::uint64_t{1} << 20);
  close(inheritable);
  ASSERT_EQ(read.refusal(), "");
  EXPECT_EQ(read.picture().data[0], 0) << "descriptors open in the decoder beyond its two";
}

// A decoder that reports far more pixels than the header told, within what
// it may write, has them judged by the rule of the use, which refuses them.
TEST(DecoderProcess, ADecodedSizeIsJudgedAgainByTheRuleOfItsUse) {
  const TemporaryPicture picture(cv::Mat(20, 30, CV_8UC3, cv::Scalar(10, 20, 30)), ".png");
  const DecoderChosen chosen(testDecoder("oversize"));
  const std::uint64_t limit = std::uint64_t{1} << 20;
  for (const ColourPictureRead::Use use : bothUses) {
    SCOPED_TRACE(useName(use));
    ColourPictureRead read(picture.path(), use, limit);
    EXPECT_EQ(read.refusal(), use == ColourPictureRead::Use::display
                                  ? PictureFileCheck::sizeRefusal(picture.path(), 1000, 300, limit)
                                  : PictureFileCheck::detectionRefusal(picture.path(), 1000, 300, limit));
    EXPECT_TRUE(read.picture().empty());
  }
}

// An error OpenCV stops the decode on (here its refusal of more pixels than
// its environment allows) is told in the refusal, in OpenCV's words.
TEST(DecoderProcess, AnErrorTheDecodeStopsOnIsTold) {
  const TemporaryPicture picture(cv::Mat(20, 30, CV_8UC3, cv::Scalar(10, 20, 30)), ".png");
  const EnvironmentSetting fewPixels("OPENCV_IO_MAX_IMAGE_PIXELS", "100");
  for (const ColourPictureRead::Use use : bothUses) {
    SCOPED_TRACE(useName(use));
    ColourPictureRead read(picture.path(), use, std::uint64_t{1} << 20);
    EXPECT_EQ(read.refusal(), "The picture " + picture.path() +
                                  " could not be decoded: the decoder stopped on the error \"pixels <= "
                                  "CV_IO_MAX_IMAGE_PIXELS\".");
    EXPECT_TRUE(read.picture().empty());
  }
}

// The mappings of decoded pixels this process holds.
std::size_t pixelMappings() {
  std::ifstream mappings("/proc/self/maps");
  std::size_t count = 0;
  for (std::string line; std::getline(mappings, line);)
    if (line.find("/memfd:decoded picture") != std::string::npos) ++count;
  return count;
}

TEST(DecoderProcess, DecodedPixelsAreUnmappedWithTheLastMatrixThatSharesThem) {
  const TemporaryPicture picture(cv::Mat(20, 30, CV_8UC3, cv::Scalar(10, 20, 30)), ".png");
  const std::size_t before = pixelMappings();
  cv::Mat kept;
  {
    ColourPictureRead read(picture.path(), ColourPictureRead::Use::display, std::uint64_t{1} << 20);
    ASSERT_EQ(read.refusal(), "");
    kept = read.picture();
  }
  EXPECT_EQ(pixelMappings(), before + 1);
  kept.release();
  EXPECT_EQ(pixelMappings(), before);
}

// Makes this process the one the orphans of its descendants are handed to,
// for the object's life, so that a test can wait for them.
class OrphansAdopted {
 public:
  OrphansAdopted() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
  ~OrphansAdopted() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
  OrphansAdopted(const OrphansAdopted&) = delete;
  OrphansAdopted& operator=(const OrphansAdopted&) = delete;
};

// The wait status of the next child of this process to end, looked for
// every 10 ms for at most 30 s; none when none ends.
std::optional<int> nextChildEnded() {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  do {
    const pid_t ended = waitpid(-1, &status, WNOHANG);
    if (ended > 0) return status;
    if (ended < 0 && errno != EINTR) return std::nullopt;
    usleep(10000);
  } while (std::chrono::steady_clock::now() < giveUp);
  return std::nullopt;
}

// The shrink and escape decoders report pixels of 7 and leave a descendant
// that waits for the program to map them, then shrinks their file under
// the mapping (ending with 0): the one in the decoder's process group is
// ended with the decoder; the one that left the group finds the file
// sealed. The pixels are whole, and reading every one of them does not
// end the program.
TEST(DecoderProcess, NothingADecoderLeavesBehindCanTakeThePixelsFromUnderTheProgram) {
  const TemporaryPicture picture(cv::Mat(20, 30, CV_8UC3, cv::Scalar(10, 20, 30)), ".png");
  const OrphansAdopted adopted;
  {
    const DecoderChosen chosen(testDecoder("shrink"));
    ColourPictureRead read(picture.path(), ColourPictureRead::Use::display, std::uint64_t{1} << 20);
    const std::optional<int> descendant = nextChildEnded();
    ASSERT_TRUE(descendant.has_value());
    EXPECT_TRUE(WIFSIGNALED(*descendant) && WTERMSIG(*descendant) == SIGKILL)
        << "the descendant in the decoder's group outlived it";
    EXPECT_EQ(read.refusal(), "");
  }
  {
    const DecoderChosen chosen(testDecoder("escape"));
    ColourPictureRead read(picture.path(), ColourPictureRead::Use::display, std::uint64_t{1} << 20);
    const std::optional<int> descendant = nextChildEnded();
    ASSERT_TRUE(descendant.has_value());
    ASSERT_TRUE(WIFEXITED(*descendant) && WEXITSTATUS(*descendant) == 1)
        << "the descendant did not find the pixels' file sealed under the program's mapping";
    ASSERT_EQ(read.refusal(), "");
    EXPECT_EQ(read.picture().size(), cv::Size(1024, 16));
    EXPECT_EQ(cv::countNonZero(read.picture().reshape(1) != 7), 0);
  }
  EXPECT_TRUE(noChildLeft());
}

// Processor time grows with the pixels: the largest picture a side allows
// at a limit of 256 MB (64 MP) has several times a small one's.
TEST(DecoderProcess, TheTimeOfADecodeGrowsWithItsPixels) {
  EXPECT_GE(DecoderProcess::cpuSeconds(64'000'000), 3 * DecoderProcess::cpuSeconds(1));
}

}  // namespace
