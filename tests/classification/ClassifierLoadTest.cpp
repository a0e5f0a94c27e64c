#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "ClassificationFixtures.h"
#include "EndsWithin.h"
#include "EnvironmentSetting.h"
#include "FileGroupReplacement.h"
#include "FileSystemCalls.h"
#include "FileText.h"
#include "FolderLock.h"
#include "OpticalClassifierCyst.h"
#include "OpticalClassifierZelvora.h"
#include "OtherUser.h"
#include "ProcessOnCue.h"
#include "ReplacementJournal.h"
#include "SaveOwner.h"
#include "Preferences.h"
#include "TemporaryHome.h"

namespace fs = std::filesystem;

namespace {

constexpr int features = OpticalClassifierZelvora::featureCount;

// A pattern whose first feature decides both hand-written models.
std::vector<float> pattern(float first) {
  std::vector<float> p(features, 0.0f);
  p[0] = first;
  return p;
}

// The four files of two saves of the cyst classifier, whose models answer
// apart: the earlier pair's or the later's.
std::map<std::string, std::string> cystPair(bool later) {
  using Cyst = OpticalClassifierCyst;
  return {{Cyst::textureModelFile, later ? fixtures::twoVectorModel(0, 1) : fixtures::twoVectorModel(1, 0)},
          {Cyst::textureStatisticsFile, fixtures::unitNormalisation(Cyst::textureFeatureCount)},
          {Cyst::shapeModelFile, later ? fixtures::twoVectorModel(0, 1) : fixtures::twoVectorModel(1, 0)},
          {Cyst::shapeStatisticsFile, fixtures::unitNormalisation(Cyst::shapeFeatureCount)}};
}

// "earlier" or "later" when every file of `folder` is of that pair, else
// "mixed".
std::string cystPairHeld(const fs::path& folder) {
  bool earlier = true, later = true;
  for (const auto& [name, text] : cystPair(true)) {
    const std::string now = readFileText(folder / name);
    earlier = earlier && now == cystPair(false).at(name);
    later = later && now == text;
  }
  return earlier ? "earlier" : later ? "later" : "mixed";
}

class ClassifierLoadTest : public ::testing::Test {
 protected:
  ClassifierLoadTest() { preferences.setProblemActive(0); }

  fs::path speciesFolder() const { return temp.home() / preferences.getPreferencesDir() / "A"; }

  // Nucleus model: feature 0 positive = visible nucleus (1). Stage model:
  // positive = label 2 (stage 3), negative = label 0 (stage 1).
  void writeSpecies(const std::map<std::string, std::string>& replaced = {}) {
    std::map<std::string, std::string> files = {{"med_desv.dat", fixtures::unitNormalisation(features)},
                                                {"svm_nucleous.dat", fixtures::twoVectorModel(1, 0)},
                                                {"svm_stages.dat", fixtures::twoVectorModel(2, 0)}};
    for (const auto& [name, text] : replaced) files[name] = text;
    fs::create_directories(speciesFolder());
    for (const auto& [name, text] : files)
      if (!text.empty()) writeFileText(speciesFolder() / name, text);
  }

  // The cyst classifier's folder of the working folder, with the earlier
  // pair of its files.
  fs::path writeCystClassifier() const {
    const fs::path folder = temp.work() / "cyst";
    fs::create_directories(folder);
    for (const auto& [name, text] : cystPair(false)) writeFileText(folder / name, text);
    return folder;
  }

  // Loads `folder` as Lumora or Cavitra does; the classifier's refusal, ""
  // when it loaded, marked "in use: " when another program uses the folder.
  static std::string lumoraRefusal(const fs::path& folder) {
    OpticalClassifierZelvora classifier("", 0);
    return refusalOf(classifier, classifier.loadClassifiersFrom(folder.string()));
  }
  static std::string cavitraRefusal(const fs::path& folder) {
    OpticalClassifierCyst classifier("", 0);
    return refusalOf(classifier, classifier.loadClassifiers(folder.string()));
  }
  static std::string refusalOf(const OpticalClassifier& classifier, bool loaded) {
    const bool inUse = classifier.loadRefusalKind() == OpticalClassifier::RefusalKind::folderInUse;
    return loaded ? std::string() : (inUse ? "in use: " : "") + classifier.loadRefusal();
  }

  TemporaryHome temp;
  Preferences preferences;
};

TEST_F(ClassifierLoadTest, AllFilesPresentGiveNucleusAndStage) {
  writeSpecies();
  OpticalClassifierZelvora classifier("", 0);
  classifier.setPreferences(&preferences);
  ASSERT_TRUE(classifier.isLoaded());
  EXPECT_EQ(classifier.applyClassifiersPattern(pattern(3)), (std::vector<int>{1, 3}));
  EXPECT_EQ(classifier.applyClassifiersPattern(pattern(-3)), (std::vector<int>{0, 1}));
  EXPECT_TRUE(classifier.applyClassifiersPattern(std::vector<float>(features - 1, 1.0f)).empty());

  classifier.resetClassifier();
  EXPECT_FALSE(classifier.isLoaded());
  EXPECT_TRUE(classifier.applyClassifiersPattern(pattern(3)).empty());
}

// The models are built in memory from the files read: a system whose
// temporary folder is gone still classifies.
TEST_F(ClassifierLoadTest, ASpeciesLoadsWithoutATemporaryFolder) {
  writeSpecies();
  std::vector<int> answer;
  OpticalClassifierZelvora classifier("", 0);
  {
    const EnvironmentSetting missingTemporaryFolder("TMPDIR", (temp.work() / "missing").string());
    classifier.setPreferences(&preferences);
    answer = classifier.applyClassifiersPattern(pattern(3));
  }
  EXPECT_TRUE(classifier.isLoaded()) << classifier.loadRefusal();
  EXPECT_EQ(answer, (std::vector<int>{1, 3}));
}

TEST_F(ClassifierLoadTest, IncompleteOrUnreadableFilesLoadNothing) {
  std::string features24, features26;
  features24 = fixtures::unitNormalisation(features - 1);
  features26 = fixtures::unitNormalisation(features + 1);
  const std::pair<const char*, std::map<std::string, std::string>> cases[] = {
      {"stage model missing", {{"svm_stages.dat", ""}}},
      {"feature file missing", {{"med_desv.dat", ""}}},
      {"unreadable nucleus model", {{"svm_nucleous.dat", "not a model\n"}}},
      {"unreadable stage model", {{"svm_stages.dat", "svm_type c_svc\nkernel_type rbf\n"}}},
      {"feature file of 24 features", {{"med_desv.dat", features24}}},
      {"feature file of 26 features", {{"med_desv.dat", features26}}},
      {"own nucleus feature file of 24 features", {{"med_desv_nucleous.dat", features24}}},
      {"three-class nucleus model", {{"svm_nucleous.dat", fixtures::modelOfClasses(3)}}},
      {"four-class stage model", {{"svm_stages.dat", fixtures::modelOfClasses(4)}}},
      {"nucleus model labelled 5 and 9", {{"svm_nucleous.dat", fixtures::twoVectorModel(9, 5)}}},
      {"stage model labelled 0 and 7", {{"svm_stages.dat", fixtures::twoVectorModel(7, 0)}}},
  };
  for (const auto& [name, replaced] : cases) {
    fs::remove_all(speciesFolder());
    writeSpecies(replaced);
    OpticalClassifierZelvora classifier("", 0);
    classifier.setPreferences(&preferences);
    EXPECT_FALSE(classifier.isLoaded()) << name;
    EXPECT_TRUE(classifier.applyClassifiersPattern(pattern(3)).empty()) << name;
  }
}

TEST_F(ClassifierLoadTest, AStageModelOfTwoOrThreeStagesLoads) {
  for (int stages : {2, 3}) {
    writeSpecies({{"svm_stages.dat", fixtures::modelOfClasses(stages)}});
    OpticalClassifierZelvora classifier("", 0);
    classifier.setPreferences(&preferences);
    EXPECT_TRUE(classifier.isLoaded()) << stages;
  }
}

TEST_F(ClassifierLoadTest, NoSpeciesSelectedLoadsNothingAndThrowsNothing) {
  writeSpecies();
  for (int active : {-1, 30}) {
    preferences.setProblemActive(active);
    OpticalClassifierZelvora classifier("", 0);
    EXPECT_NO_THROW(classifier.setPreferences(&preferences)) << active;
    EXPECT_FALSE(classifier.isLoaded()) << active;
  }
}

TEST_F(ClassifierLoadTest, MissingSpeciesFolderThrowsTwoAndUnloads) {
  writeSpecies();
  OpticalClassifierZelvora classifier("", 0);
  classifier.setPreferences(&preferences);
  ASSERT_TRUE(classifier.isLoaded());
  preferences.setProblemActive(1);
  try {
    classifier.setPreferences(&preferences);
    FAIL() << "no exception";
  } catch (int code) {
    EXPECT_EQ(code, 2);
  }
  EXPECT_FALSE(classifier.isLoaded());
}

TEST_F(ClassifierLoadTest, EachModelUsesItsOwnNormalisationAndFallsBackToTheSharedFile) {
  // Only the nucleus model has its own file; its mean 10 moves a pattern of
  // 3 to the negative side, while the stage model keeps the shared mean 0.
  std::string nucleus = "input mean std\n1 10 1\n";
  for (int j = 2; j <= features; ++j) nucleus += std::to_string(j) + " 0 1\n";
  writeSpecies({{"med_desv_nucleous.dat", nucleus}});
  OpticalClassifierZelvora classifier("", 0);
  classifier.setPreferences(&preferences);
  ASSERT_TRUE(classifier.isLoaded());
  EXPECT_EQ(classifier.applyClassifiersPattern(pattern(3)), (std::vector<int>{0, 3}));
}

// Trains a species as the use cases do: the nucleus model first, then the
// stages, whose normalisation replaces "med_desv.dat". The two sets are on
// different scales, so a nucleus model read with the stages' normalisation
// would see every cell alike.
TEST_F(ClassifierLoadTest, TrainedSpeciesClassifiesHeldOutPatterns) {
  fs::create_directories(speciesFolder());
  const std::string dir = speciesFolder().string();
  auto make = [](std::uint32_t seed, int n, float centre, float spread) {
    return fixtures::gaussianClass(seed, n, fixtures::centre(features, 5, centre), spread);
  };
  OpticalClassifierZelvora trainer("", 0);
  trainer.setShuffleSeed(11);
  ASSERT_TRUE(trainer.trainClassifier2(dir, "svm_nucleous.dat", make(1, 24, 0, 0.2f), make(2, 24, 1, 0.2f), features));
  ASSERT_TRUE(trainer.trainClassifier2(dir, "svm_stages.dat", make(3, 24, 100, 10), make(4, 24, 300, 10), features,
                                       {0, 2}));

  OpticalClassifierZelvora classifier("", 0);
  classifier.setPreferences(&preferences);
  ASSERT_TRUE(classifier.isLoaded());
  const std::pair<std::vector<std::vector<float>>, std::vector<int>> heldOut[] = {
      {make(5, 10, 0, 0.2f), {0, -1}}, {make(6, 10, 1, 0.2f), {1, -1}},
      {make(7, 10, 100, 10), {-1, 1}}, {make(8, 10, 300, 10), {-1, 3}}};
  for (const auto& [patterns, expected] : heldOut)
    for (const std::vector<float>& p : patterns) {
      const std::vector<int> result = classifier.applyClassifiersPattern(p);
      ASSERT_EQ(result.size(), 2u);
      if (expected[0] >= 0) {
        EXPECT_EQ(result[0], expected[0]);
      }
      if (expected[1] >= 0) {
        EXPECT_EQ(result[1], expected[1]);
      }
    }
}

// Two trainings of a species, each of whose whole sets answers {1, 3} for
// pattern(3), while a model read with the other training's normalisation
// answers otherwise. The later training moves feature 0 by 10 and swaps the
// labels of its models to match.
class SpeciesReplacementTest : public ClassifierLoadTest {
 protected:
  static std::map<std::string, std::string> trainingFiles(bool later) {
    std::string moved = "input mean std\n1 10 1\n";
    for (int j = 2; j <= features; ++j) moved += std::to_string(j) + " 0 1\n";
    const std::string normalisation = later ? moved : fixtures::unitNormalisation(features);
    return {{"svm_nucleous.dat", later ? fixtures::twoVectorModel(0, 1) : fixtures::twoVectorModel(1, 0)},
            {"med_desv_nucleous.dat", normalisation},
            {"med_desv.dat", normalisation},
            {"svm_stages.dat", later ? fixtures::twoVectorModel(0, 2) : fixtures::twoVectorModel(2, 0)},
            {"med_desv_stages.dat", normalisation}};
  }

  void writeEarlierTraining() {
    fs::remove_all(speciesFolder());
    fs::create_directories(speciesFolder());
    for (const auto& [name, text] : trainingFiles(false)) writeFileText(speciesFolder() / name, text);
  }

  // The later training's files as training replaces them: the nucleus
  // model's first, then the stage model's.
  void replaceWithLaterTraining() const {
    const std::map<std::string, std::string> later = trainingFiles(true);
    FileGroupReplacement group;
    for (const char* name :
         {"svm_nucleous.dat", "med_desv_nucleous.dat", "med_desv.dat", "svm_stages.dat", "med_desv_stages.dat"})
      group.add((speciesFolder() / name).string(), later.at(name));
    group.commit();
  }

  // "earlier" or "later" when every file is of that training, else "mixed".
  std::string held() const {
    bool earlier = true, later = true;
    for (const auto& [name, text] : trainingFiles(true)) {
      const std::string now = readFileText(speciesFolder() / name);
      earlier = earlier && now == trainingFiles(false).at(name);
      later = later && now == text;
    }
    return earlier ? "earlier" : later ? "later" : "mixed";
  }

  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(speciesFolder())) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }

  // The species' files and the folder's lock file, which every load makes
  // and nothing removes.
  const std::vector<std::string> speciesFiles = {FolderLock::fileName, "med_desv.dat",     "med_desv_nucleous.dat",
                                                 "med_desv_stages.dat",  "svm_nucleous.dat", "svm_stages.dat"};
};

// Stopped at any point of training's save, as by a crash or a power cut, the
// species loads as program start and Classify load it: the whole earlier or
// the whole later set, never a model beside a normalisation of the other
// training, and nothing else left in its folder.
TEST_F(SpeciesReplacementTest, ASaveStoppedAtAnyPointLoadsTheWholeEarlierOrLaterSet) {
  std::size_t mixed = 0;
  bool stopped = true;
  for (std::size_t call = 1; stopped; ++call) {
    SCOPED_TRACE("stopped at call " + std::to_string(call));
    writeEarlierTraining();
    stopped = runStoppedAtCall(call, [this] { replaceWithLaterTraining(); });
    if (held() == "mixed") ++mixed;
    OpticalClassifierZelvora classifier("", 0);
    classifier.setPreferences(&preferences);
    ASSERT_TRUE(classifier.isLoaded());
    EXPECT_EQ(classifier.applyClassifiersPattern(pattern(3)), (std::vector<int>{1, 3}));
    EXPECT_NE(held(), "mixed");
    EXPECT_EQ(names(), speciesFiles);
    if (!stopped) {
      EXPECT_EQ(held(), "later");
    }
  }
  EXPECT_GT(mixed, 0u);
}

// Lets nobody write a folder, the superuser included, while it lives.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const fs::path& folder) : ReadOnlyFolder(folder, folder) {}
  // Shows `folder` at the folder `at` too, where nobody may write it, while
  // it can still be written where it is (only for the superuser).
  ReadOnlyFolder(const fs::path& folder, const fs::path& at) : folder(at) {
    if (geteuid() != 0) {
      made = folder == at && chmod(folder.c_str(), 0555) == 0;
      return;
    }
    bound = mount(folder.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) == 0;
    made = bound && mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }
  ~ReadOnlyFolder() {
    if (bound)
      umount(folder.c_str());
    else if (made)
      chmod(folder.c_str(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool isReadOnly() const { return made; }

 private:
  fs::path folder;
  bool bound = false;
  bool made = false;
};

// A half-replaced species in a folder that cannot be written cannot be put
// back: it is not loaded, and the reason says so; once the folder can be
// written the earlier set is loaded.
TEST_F(SpeciesReplacementTest, AHalfReplacedSpeciesThatCannotBePutBackIsNotLoaded) {
  std::size_t call = 1;
  do {
    writeEarlierTraining();
    ASSERT_TRUE(runStoppedAtCall(call++, [this] { replaceWithLaterTraining(); })) << "no mixed set on the way";
  } while (held() != "mixed");
  {
    const ReadOnlyFolder readOnly(speciesFolder());
    if (!readOnly.isReadOnly()) GTEST_SKIP() << "the folder cannot be made read-only";
    OpticalClassifierZelvora classifier("", 0);
    classifier.setPreferences(&preferences);
    EXPECT_FALSE(classifier.isLoaded());
    const std::string& reason = classifier.loadRefusal();
    EXPECT_NE(reason.find(fs::canonical(speciesFolder()).string() + " were being replaced when the program stopped"),
              std::string::npos)
        << reason;
    EXPECT_NE(reason.find("cannot be written"), std::string::npos) << reason;
    EXPECT_EQ(held(), "mixed");
  }
  OpticalClassifierZelvora classifier("", 0);
  classifier.setPreferences(&preferences);
  EXPECT_TRUE(classifier.isLoaded());
  EXPECT_EQ(held(), "earlier");
  EXPECT_EQ(names(), speciesFiles);
}

// A model trained and saved on its own into a species folder that a crash
// left half replaced puts the whole earlier set back first: the record of
// the stopped save names the species' other files, which are the folder's
// own, so it is followed, not discarded as one this program cannot use.
TEST_F(SpeciesReplacementTest, AModelSavedAloneRollsBackWhatACrashLeftOfTheOtherFiles) {
  std::size_t call = 1;
  do {
    writeEarlierTraining();
    ASSERT_TRUE(runStoppedAtCall(call++, [this] { replaceWithLaterTraining(); })) << "no mixed set on the way";
  } while (held() != "mixed");
  OpticalClassifierZelvora trainer("", 0);
  trainer.setShuffleSeed(3);
  ASSERT_TRUE(trainer.trainClassifier2(speciesFolder().string(), "svm_stages.dat",
                                       fixtures::gaussianClass(1, 12, fixtures::centre(features, 5, 0), 0.2f),
                                       fixtures::gaussianClass(2, 12, fixtures::centre(features, 5, 1), 0.2f),
                                       features, {0, 2}));
  for (const char* name : {"svm_nucleous.dat", "med_desv_nucleous.dat"})
    EXPECT_EQ(readFileText(speciesFolder() / name), trainingFiles(false).at(name)) << name;
  EXPECT_EQ(names(), speciesFiles);
}

// Another program keeps a classifier folder's lock, alone (a training's
// save stopped midway) or shared (anyone who may read the folder). A load of
// the folder, by Lumora or by Cavitra, whether it may write the folder or
// only read it, neither waits for ever nor reads the files without the lock:
// it gives up within a few seconds, saying that another program is using
// the folder and what to do, and loads once the lock is free.
TEST_F(ClassifierLoadTest, AFolderAnotherProgramKeepsLockedIsRefusedWithinAFewSecondsSayingSo) {
  const fs::path cystFolder = writeCystClassifier();
  writeSpecies();
  const auto lumora = lumoraRefusal;
  const auto cavitra = cavitraRefusal;
  const struct {
    const char* name;
    fs::path folder;
    std::function<std::string(const fs::path&)> load;
    int lock;
    bool readOnly;
  } cases[] = {
      {"Lumora, held alone", speciesFolder(), lumora, LOCK_EX, false},
      {"Lumora, held by a reader", speciesFolder(), lumora, LOCK_SH, false},
      {"Lumora reading a folder it cannot write, held alone", speciesFolder(), lumora, LOCK_EX, true},
      {"Cavitra, held alone", cystFolder, cavitra, LOCK_EX, false},
      {"Cavitra reading a folder it cannot write, held alone", cystFolder, cavitra, LOCK_EX, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int holder = open((c.folder / FolderLock::fileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, c.lock), 0);
    std::optional<ReadOnlyFolder> readOnly;
    if (c.readOnly && !readOnly.emplace(c.folder).isReadOnly()) {
      close(holder);
      continue;
    }
    const std::string said = "The " + std::string(c.folder == cystFolder ? "cyst classifier" : "classifiers") +
                             " of " + c.folder.string() + " cannot be loaded: another program is using " +
                             c.folder.string() +
                             "; close that program or wait until it has finished with it, then try again";
    // The child shares the lock of `holder`, so its own lock of the folder
    // conflicts with it as another process's would.
    EXPECT_TRUE(endsWithin(4 * static_cast<int>(FolderLock::patience.count()), [&] {
      const std::string refusal = c.load(c.folder);
      if (refusal != "in use: " + said) {
        std::cerr << "refusal: " << refusal << std::endl;
        _exit(1);
      }
    }));
    close(holder);
    EXPECT_EQ(c.load(c.folder), "");
  }
}

// On an NFS home folder a lock taken alone needs a descriptor opened for
// writing, and where no lock service answers no lock can be had at all:
// Lumora's species and Cavitra's cyst classifier load all the same, from a
// folder the program may write and from one it may only read.
TEST_F(ClassifierLoadTest, ClassifiersLoadWhereLocksAreTakenAsOnNfsOrNotAtAll) {
  const fs::path cystFolder = writeCystClassifier();
  writeSpecies();
  const struct {
    const char* name;
    fs::path folder;
    std::function<std::string(const fs::path&)> load;
  } programs[] = {{"Lumora", speciesFolder(), lumoraRefusal}, {"Cavitra", cystFolder, cavitraRefusal}};
  for (const auto& [fileSystem, answer] : networkFileSystems)
    for (const auto& program : programs)
      // Written first, the folder then holds the lock file a reader locks.
      for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(std::string(fileSystem) + ", " + program.name + (readOnly ? ", read only" : ""));
        std::optional<ReadOnlyFolder> readOnlyFolder;
        if (readOnly && !readOnlyFolder.emplace(program.folder).isReadOnly()) continue;
        onFileSystemCall = answer;
        const std::string refusal = program.load(program.folder);
        onFileSystemCall = nullptr;
        EXPECT_EQ(refusal, "");
      }
}

// Reads a classifier folder as the loads do, with the read a test gives.
class FolderReading : public OpticalClassifier {
 public:
  FolderReading() : OpticalClassifier("", 0) {}
  std::vector<std::string> folderFiles() const override { return {"model.dat", "statistics.dat"}; }
  bool read(const fs::path& folder, const std::function<bool()>& files) {
    return readFolder(folder.string(), "The files of " + folder.string(), "", files);
  }
};

// A program that may only read a classifier folder where no lock file has
// been made yet, and cannot make it, reads the files without a lock. A save
// that begins under that read makes the lock file first, so the read is done
// again, under the lock, and gives the whole new set, never a model beside
// the statistics of another save; without a save, one read does.
TEST_F(ClassifierLoadTest, AReadThatFoundNoLockFileIsDoneAgainWhenASaveRanUnderIt) {
  const fs::path folder = temp.work() / "shared";
  const fs::path view = temp.work() / "view";
  for (const bool saving : {false, true}) {
    SCOPED_TRACE(saving ? "a save runs under the first read" : "no save");
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_directories(view);
    writeFileText(folder / "model.dat", "earlier model");
    writeFileText(folder / "statistics.dat", "earlier statistics");
    const ReadOnlyFolder readOnly(folder, view);
    if (!readOnly.isReadOnly()) GTEST_SKIP() << "a folder cannot be shown read-only elsewhere";
    FolderReading reader;
    int reads = 0;
    std::string model, statistics;
    EXPECT_TRUE(reader.read(view, [&] {
      ++reads;
      model = readFileText(view / "model.dat");
      if (saving && reads == 1) {
        FileGroupReplacement save;
        save.add((folder / "model.dat").string(), "later model");
        save.add((folder / "statistics.dat").string(), "later statistics");
        EXPECT_TRUE(save.commit()) << save.failureReason();
      }
      statistics = readFileText(view / "statistics.dat");
      return true;
    })) << reader.loadRefusal();
    EXPECT_EQ(model + ", " + statistics,
              saving ? "later model, later statistics" : "earlier model, earlier statistics");
    EXPECT_EQ(reads, saving ? 2 : 1);
  }
}

// Cavitra's cyst classifier is saved as a group too: stopped at any point of
// that save, loading it finds the whole earlier or the whole later pair of
// models and nothing else in its folder.
TEST_F(ClassifierLoadTest, ACystClassifierSaveStoppedAtAnyPointLoadsTheWholeEarlierOrLaterPair) {
  using Cyst = OpticalClassifierCyst;
  const fs::path folder = temp.work() / "cyst";
  const auto files = cystPair;
  const auto held = [&] { return cystPairHeld(folder); };
  std::size_t mixed = 0;
  bool stopped = true;
  for (std::size_t call = 1; stopped; ++call) {
    SCOPED_TRACE("stopped at call " + std::to_string(call));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, text] : files(false)) writeFileText(folder / name, text);
    stopped = runStoppedAtCall(call, [&] {
      FileGroupReplacement group;
      for (const auto& [name, text] : files(true)) group.add((folder / name).string(), text);
      group.commit();
    });
    if (held() == "mixed") ++mixed;
    Cyst classifier("", 0);
    EXPECT_TRUE(classifier.loadClassifiers(folder.string())) << classifier.loadRefusal();
    EXPECT_NE(held(), "mixed");
    // The four files and the folder's lock file.
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator())), 5u);
  }
  EXPECT_GT(mixed, 0u);
}

// Cavitra starting while the cyst classifier's save is at a given call
// waits until the save is done and loads the whole new pair of models, also
// on an NFS home folder.
TEST_F(ClassifierLoadTest, CavitraLoadingTheCystClassifierDuringItsSaveWaitsForTheWholeNewPair) {
  using Cyst = OpticalClassifierCyst;
  const fs::path folder = temp.work() / "cyst";
  const auto files = cystPair;
  const auto held = [&] { return cystPairHeld(folder); };
  fs::create_directories(folder);
  const std::string real = fs::canonical(folder).string();
  const struct {
    const char* name;
    std::function<bool(const FileSystemCall&)> at;
  } moments[] = {
      {"between two renames",
       [&](const FileSystemCall& call) {
         return call.name == "rename" && call.to == real + "/" + Cyst::shapeModelFile;
       }},
      {"before the journal is removed",
       [](const FileSystemCall& call) {
         return call.name == "unlink" && call.path.find(ReplacementJournal::fileName) != std::string::npos;
       }},
  };
  for (const auto& [fileSystem, answer] : fileSystemsWithLocks)
    for (const auto& moment : moments) {
      SCOPED_TRACE(std::string(fileSystem) + ": " + moment.name);
      for (const auto& [name, text] : files(false)) writeFileText(folder / name, text);
      // The other Cavitra's file system answers as the test's.
      onFileSystemCall = answer;
      ProcessOnCue cavitra([&] {
        Cyst loading("", 0);
        const bool loaded = loading.loadClassifiers(folder.string());
        return held() + (loaded ? ", loaded" : ", not loaded: " + loading.loadRefusal());
      });
      FileGroupReplacement group;
      for (const auto& [name, text] : files(true)) group.add((folder / name).string(), text);
      bool cued = false;
      onFileSystemCall = [&, answer = answer](const FileSystemCall& call) {
        if (!cued && moment.at(call)) {
          cued = true;
          cavitra.cueUntilDoneOrWaitingForLock();
        }
        return answer(call);
      };
      EXPECT_TRUE(group.commit()) << group.failureReason();
      onFileSystemCall = nullptr;
      EXPECT_TRUE(cued);
      EXPECT_EQ(cavitra.answer(), "later, loaded");
    }
}

// Every entry under `root`, links not followed: a file by its contents, a
// link by what it points to.
std::map<std::string, std::string> everythingUnder(const fs::path& root) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::file_status status = entry.symlink_status();
    found[entry.path().string()] = fs::is_symlink(status)     ? "link to " + fs::read_symlink(entry).string()
                                   : fs::is_regular_file(status) ? readFileText(entry.path())
                                                                 : "folder";
  }
  return found;
}

// The save that the load of Lumora's species folder or of Cavitra's cyst
// classifier folder `real` says ends a record of a replacement there:
// training, or the generator in the working folder, as installed beside
// Cavitra.
std::string saveAgainFor(bool lumora, const std::string& real) {
  if (lumora) return "training the classifiers of this species";
  return "saving the cyst classifier there again with the command " +
         (fs::current_path() / "make_cyst_classifier").string() + " --classifier " + real;
}

// What that load says replaces a record there that it cannot use.
std::string remedyFor(bool lumora, const std::string& real) { return saveAgainFor(lumora, real) + " replaces it"; }

// A journal received in a classifier folder may name any file. One that
// names anything but the folder's own classifier files and their temporary
// names (a path elsewhere, the working folder through /proc/self/cwd, a user's
// file in the folder, "..", a link in the folder, also as the new or old name
// of one of the folder's own files, the folder's lock file) is refused whole when either program
// loads the folder: nothing anywhere changes, and the reason says so, and how
// to replace the record, without claiming that a save was stopped.
TEST_F(ClassifierLoadTest, AJournalNamingOtherFilesThanTheFoldersOwnChangesNothing) {
  using Cyst = OpticalClassifierCyst;
  const fs::path cystFolder = temp.work() / "classifier" / "cyst";
  const fs::path documents = temp.home() / "Documents";
  const auto entry = [](const std::string& target, const std::string& old) {
    return "target " + target + "\nnew " + target + ".saving-abcdef\n" +
           (old.empty() ? std::string("no old file") : "old " + target + ".saving-" + old) + "\n";
  };
  // An entry of the folder's own `file` with `fresh` and `old` as the names
  // of its new and old contents.
  const auto ownEntry = [](const std::string& file, const std::string& fresh, const std::string& old) {
    return "target " + file + "\nnew " + fresh + "\nold " + old + "\n";
  };
  // Each case's journal entries, given the folder loaded and a file of its own.
  const std::pair<const char*, std::function<std::string(const fs::path&, const std::string&)>> cases[] = {
      {"an own file's new contents beside the folder",
       [&](const fs::path&, const std::string& own) { return ownEntry(own, "../thesis.txt", own + ".saving-ghijkl"); }},
      {"an own file's old contents under a user's file",
       [&](const fs::path&, const std::string& own) { return ownEntry(own, own + ".saving-abcdef", "notes.txt"); }},
      {"a path elsewhere",
       [&](const fs::path&, const std::string&) { return entry((documents / "thesis.txt").string(), ""); }},
      {"a kept copy put back over a path elsewhere",
       [&](const fs::path&, const std::string&) { return entry((documents / "thesis.txt").string(), "ghijkl"); }},
      {"the working folder through /proc/self/cwd",
       [&](const fs::path&, const std::string&) { return entry("/proc/self/cwd/preferences.xml", ""); }},
      {"a user's file in the folder", [&](const fs::path&, const std::string&) { return entry("notes.txt", ""); }},
      {"the folder's lock file",
       [&](const fs::path&, const std::string&) { return entry(FolderLock::fileName, ""); }},
      {"the parent folder's file through ..",
       [&](const fs::path& folder, const std::string&) {
         return entry((folder / ".." / "preferences.xml").string(), "");
       }},
      {"a file through a link in the folder",
       [&](const fs::path& folder, const std::string&) {
         return entry((folder / "documents" / "thesis.txt").string(), "");
       }},
      {"a folder's own file beside a user's file",
       [&](const fs::path&, const std::string&) { return entry("svm_nucleous.dat", "") + entry("notes.txt", ""); }},
  };
  // Loads `folder` as Lumora or Cavitra does; the reason it was refused.
  const std::pair<const char*, std::function<std::string(const fs::path&)>> programs[] = {
      {"Lumora",
       [this](const fs::path&) {
         OpticalClassifierZelvora classifier("", 0);
         classifier.setPreferences(&preferences);
         return classifier.isLoaded() ? std::string() : classifier.loadRefusal();
       }},
      {"Cavitra",
       [](const fs::path& folder) {
         Cyst classifier("", 0);
         return classifier.loadClassifiers(folder.string()) ? std::string() : classifier.loadRefusal();
       }},
  };
  for (const auto& [program, load] : programs)
    for (const auto& [name, entries] : cases) {
      SCOPED_TRACE(std::string(program) + ": " + name);
      const bool lumora = std::string(program) == "Lumora";
      const fs::path folder = lumora ? speciesFolder() : cystFolder;
      const std::string own = lumora ? "svm_nucleous.dat" : Cyst::textureModelFile;
      writeSpecies();
      for (const char* file : {Cyst::textureModelFile, Cyst::textureStatisticsFile, Cyst::shapeModelFile,
                               Cyst::shapeStatisticsFile})
        temp.putWorkFile(fs::path("classifier") / "cyst" / file, fixtures::twoVectorModel(1, 0));
      fs::create_directories(documents);
      writeFileText(documents / "thesis.txt", "the user's thesis");
      writeFileText(documents / "thesis.txt.saving-ghijkl", "planted");
      writeFileText(temp.work() / "preferences.xml", "the working folder's preferences");
      writeFileText(folder.parent_path() / "preferences.xml", "the settings");
      writeFileText(folder / "notes.txt", "the user's notes");
      // As an earlier load left it.
      writeFileText(folder / FolderLock::fileName, "");
      fs::remove(folder / "documents");
      fs::create_directory_symlink(documents, folder / "documents");
      writeFileText(folder.parent_path() / "thesis.txt", "the user's thesis beside the folder");
      writeFileText(folder / ReplacementJournal::fileName, "replacement journal\n" + entries(folder, own) + "end\n");
      const std::map<std::string, std::string> before = everythingUnder(temp.home().parent_path());

      const std::string refusal = load(folder);
      const std::string real = fs::canonical(folder).string();
      const std::string remedy = remedyFor(lumora, real);
      EXPECT_NE(refusal.find(" cannot be loaded: " + real + " holds a record of a replacement of its files, " + real +
                             "/" + ReplacementJournal::fileName +
                             ", that this program cannot use: it names files that are not the folder's own; " +
                             remedy + ", touching none of the files it names"),
                std::string::npos)
          << refusal;
      EXPECT_EQ(refusal.find("stopped"), std::string::npos) << refusal;
      EXPECT_EQ(everythingUnder(temp.home().parent_path()), before);
      fs::remove(folder / ReplacementJournal::fileName);
    }
}

// A record that is a folder cannot be read. An empty one is refused with the
// save that replaces it, which may remove it; one with files in it is
// refused naming it for the user to delete, as what it holds may be anyone's,
// and once it is deleted the folder loads. Nothing is touched by the load.
TEST_F(ClassifierLoadTest, ARecordThatIsAFolderIsRefusedWithWhatReplacesOrRemovesIt) {
  using Cyst = OpticalClassifierCyst;
  const fs::path cystFolder = temp.work() / "classifier" / "cyst";
  writeSpecies();
  fs::create_directories(cystFolder);
  for (const auto& [name, text] : cystPair(false)) writeFileText(cystFolder / name, text);
  // The lock files a load makes are there already: the load changes nothing.
  for (const fs::path& folder : {speciesFolder(), cystFolder}) writeFileText(folder / FolderLock::fileName, "");
  // Loads the folder as Lumora or Cavitra does; the reason it was refused.
  const std::function<std::string()> loads[] = {
      [this] {
        OpticalClassifierZelvora classifier("", 0);
        classifier.setPreferences(&preferences);
        return classifier.isLoaded() ? std::string() : classifier.loadRefusal();
      },
      [] {
        Cyst classifier("", 0);
        return classifier.loadClassifiers(Cyst::defaultFolder) ? std::string() : classifier.loadRefusal();
      },
  };
  for (const bool lumora : {true, false})
    for (const bool withFiles : {false, true}) {
      SCOPED_TRACE(std::string(lumora ? "Lumora" : "Cavitra") + (withFiles ? ", with files" : ", empty"));
      const std::string real = fs::canonical(lumora ? speciesFolder() : cystFolder).string();
      const std::string journal = real + "/" + ReplacementJournal::fileName;
      fs::create_directory(journal);
      if (withFiles) writeFileText(fs::path(journal) / "notes.txt", "the user's notes");
      const std::string remedy = remedyFor(lumora, real);
      const std::string told =
          withFiles ? "it is a folder with files in it, which this program does not delete; delete the folder " +
                          journal + " with everything in it, then try again"
                    : "it cannot be read; " + remedy + ", touching none of the files it names";
      const std::map<std::string, std::string> before = everythingUnder(temp.home().parent_path());

      const std::string subject =
          lumora ? "The classifiers of " + speciesFolder().string() : "The cyst classifier of " + real;
      EXPECT_EQ(loads[lumora ? 0 : 1](), subject + " cannot be loaded: " + real +
                                             " holds a record of a replacement of its files, " + journal +
                                             ", that this program cannot use: " + told);
      EXPECT_EQ(everythingUnder(temp.home().parent_path()), before);

      fs::remove_all(journal);
      if (withFiles) {
        EXPECT_EQ(loads[lumora ? 0 : 1](), "");
      }
    }
}

// Lumora's species folder and Cavitra's cyst classifier folder, each loaded
// by its program, with two sets of its files, the earlier as they were
// written, the later as its program saves them.
struct ClassifierFolder {
  const char* program;
  fs::path folder;
  std::string named;      // the folder as its load names it
  std::string subject;    // the load's name for what it loads
  std::string saveAgain;  // the save the load says ends a record of a replacement there
  std::function<void()> writeEarlier;
  std::function<std::string()> saveLater;  // "" once saved, else why not
  std::function<std::string()> held;  // "earlier", "later" or "mixed"
  std::function<std::string()> load;  // "" once loaded, else the refusal, marked "in use: " for a folder in use
};

// Loads of a classifier folder shared with other users and programs.
class SharedClassifierFolderTest : public SpeciesReplacementTest {
 protected:
  std::vector<ClassifierFolder> classifierFolders() {
    const fs::path cyst = temp.work() / "cyst";
    fs::create_directories(cyst);
    fs::create_directories(speciesFolder());
    const std::string species = speciesFolder().string(), real = fs::canonical(cyst).string();
    return {
        {"Lumora", speciesFolder(), species, "The classifiers of " + species, saveAgainFor(true, real),
         [this] { writeEarlierTraining(); },
         [this] {
           FileGroupReplacement group(OpticalClassifierZelvora("", 0).folderFiles());
           for (const auto& [name, text] : trainingFiles(true)) group.add((speciesFolder() / name).string(), text);
           return refusalOf(group);
         },
         [this] { return held(); }, [this] { return lumoraRefusal(speciesFolder()); }},
        {"Cavitra", cyst, real, "The cyst classifier of " + real, saveAgainFor(false, real),
         [cyst] {
           fs::remove_all(cyst);
           fs::create_directories(cyst);
           for (const auto& [name, text] : cystPair(false)) writeFileText(cyst / name, text);
         },
         [cyst] {
           FileGroupReplacement group(OpticalClassifierCyst("", 0).folderFiles());
           for (const auto& [name, text] : cystPair(true)) group.add((cyst / name).string(), text);
           return refusalOf(group);
         },
         [cyst] { return cystPairHeld(cyst); }, [cyst] { return cavitraRefusal(cyst); }},
    };
  }

  // Lets other users reach the folders of the test.
  void openToOtherUsers() const { fs::permissions(temp.home().parent_path(), fs::perms(0755)); }

  // "" when `group` commits, else why not.
  static std::string refusalOf(FileGroupReplacement& group) {
    if (group.commit()) return "";
    return group.failureReason().empty() ? group.failedTarget() + " cannot be written" : group.failureReason();
  }

  // Leaves the earlier set of `f` half replaced by the later, as a save
  // stopped by a crash leaves it, with the record of that save: stopped at
  // the first call from `call` on that leaves it so, which is returned.
  static std::size_t stopASaveHalfway(const ClassifierFolder& f, std::size_t call = 1) {
    for (;; ++call) {
      f.writeEarlier();
      if (!runStoppedAtCall(call, [&f] { f.saveLater(); })) {
        ADD_FAILURE() << "no mixed set on the way";
        return call;
      }
      if (f.held() == "mixed") return call;
    }
  }

  // A save of the later set of `f`, after the earlier, by another process
  // where no locks are offered, held once its record is on disk; let go, it
  // answers "saved", or why it did not save.
  static std::unique_ptr<ProcessOnCue> saveHeldWithItsRecord(const ClassifierFolder& f) {
    f.writeEarlier();
    auto save = std::make_unique<ProcessOnCue>([&f] {
      pauseAtTheFirstSwitchWithoutLocks();
      const std::string refusal = f.saveLater();
      return refusal.empty() ? std::string("saved") : refusal;
    });
    save->cueUntilDoneOrWaitingForLock();
    return save;
  }

  // The names in `folder` that a save or a recovery leaves only while it
  // runs: records, marks of who rolls one back, temporary files.
  static std::vector<std::string> namesOfSavesUnderWay(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.find(ReplacementJournal::fileName) != std::string::npos || name.find(".saving-") != std::string::npos)
        found.push_back(name);
    }
    return found;
  }

  // A load or a save of `f` (`loading`) where no locks are offered, after a
  // save of it stopped: the stopped save is rolled back first, so a load
  // reads the earlier set and a save puts the later one in place, and
  // nothing of either save is left beside the files.
  static void expectStoppedSaveRolledBackWithoutLocks(const ClassifierFolder& f, bool loading) {
    onFileSystemCall = lockWithoutLockService;
    const std::string refusal = loading ? f.load() : f.saveLater();
    onFileSystemCall = nullptr;
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(f.held(), loading ? "earlier" : "later");
    EXPECT_EQ(namesOfSavesUnderWay(f.folder), std::vector<std::string>());
  }
};

// A lock file made by a user whose umask keeps everyone else out still
// lets every user who may read the folder lock it: each other user who may
// read the folder's files, as one of the folder's group or as anyone else,
// may open the lock file and loads the folder as its owner does.
TEST_F(SharedClassifierFolderTest, ALockFileMadeUnderAStrictUmaskLetsEveryoneWhoMayReadTheFolderLoadIt) {
  if (!mayActAsOtherUser()) GTEST_SKIP() << "only the superuser can load a folder as another user";
  openToOtherUsers();
  const struct {
    const char* name;
    mode_t mask;
    mode_t folderMode;
    gid_t folderGroup;
  } cases[] = {
      {"umask 077, a folder anyone may read", 077, 0755, 0},
      {"umask 027, a folder anyone may read", 027, 0755, 0},
      {"umask 027, a folder its group may read", 027, 0750, otherGroup},
  };
  for (const ClassifierFolder& f : classifierFolders())
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(f.program) + ", " + c.name);
      f.writeEarlier();
      ASSERT_EQ(chown(f.folder.c_str(), 0, c.folderGroup), 0);
      ASSERT_EQ(chmod(f.folder.c_str(), c.folderMode), 0);
      // Its owner loads the folder first, making its lock file.
      const mode_t usual = umask(c.mask);
      const std::string owner = f.load();
      umask(usual);
      ASSERT_EQ(owner, "");
      ASSERT_TRUE(fs::is_regular_file(f.folder / FolderLock::fileName));
      EXPECT_TRUE(endsWithinAs(otherUser, otherGroup, 20, [&] {
        const int lockFile = open((f.folder / FolderLock::fileName).c_str(), O_RDONLY | O_CLOEXEC);
        const std::string refusal = f.load();
        if (lockFile < 0 || !refusal.empty()) {
          std::cerr << "lock file opened: " << (lockFile >= 0) << ", refusal: " << refusal << std::endl;
          _exit(1);
        }
      }));
    }
}

// A lock file that a reader of the folder may not open (an earlier program
// made it for its maker alone) is read past as one not made yet: the folder
// is read without the lock, and a save that ran under that read, which the
// lock file cannot show, has it done again, giving the whole new set, never
// a model beside the statistics of another save; without a save, one read
// does.
TEST_F(SharedClassifierFolderTest, AReaderWhoMayNotOpenTheLockFileReadsWithoutItAndAgainWhenASaveRanUnderIt) {
  if (!mayActAsOtherUser()) GTEST_SKIP() << "only the superuser can read a folder as another user";
  openToOtherUsers();
  const fs::path folder = temp.work() / "shared";
  for (const bool saving : {false, true}) {
    SCOPED_TRACE(saving ? "a save runs under the first read" : "no save");
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeFileText(folder / "model.dat", "earlier model");
    writeFileText(folder / "statistics.dat", "earlier statistics");
    const int made = open((folder / FolderLock::fileName).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(made, 0);
    ASSERT_EQ(fchmod(made, 0600), 0);
    close(made);
    ProcessOnCue owner([&] {
      FileGroupReplacement save;
      save.add((folder / "model.dat").string(), "later model");
      save.add((folder / "statistics.dat").string(), "later statistics");
      return save.commit() ? std::string("saved") : save.failureReason();
    });
    EXPECT_TRUE(endsWithinAs(otherUser, otherGroup, 20, [&] {
      FolderReading reader;
      int reads = 0;
      std::string model, statistics;
      const bool loaded = reader.read(folder, [&] {
        ++reads;
        model = readFileText(folder / "model.dat");
        if (saving && reads == 1) owner.cueUntilDoneOrWaitingForLock();
        statistics = readFileText(folder / "statistics.dat");
        return true;
      });
      const std::string read = model + ", " + statistics + " in " + std::to_string(reads) + " reads";
      if (!loaded || read != (saving ? "later model, later statistics in 2 reads"
                                     : "earlier model, earlier statistics in 1 reads")) {
        std::cerr << read << "; refusal: " << reader.loadRefusal() << std::endl;
        _exit(1);
      }
    }));
    EXPECT_EQ(owner.answer(), saving ? "saved" : "");
  }
}

// Where the file system offers no locks, the record of a save whose process
// has ended (stopped by a crash halfway) is rolled back by whoever uses the
// folder next and may write it: a load, which then reads the whole earlier
// set, so that the owner needs nothing to train with to get the folder
// back, or a save, which then puts its own set in place. Nothing of either
// save is left beside the files.
TEST_F(SharedClassifierFolderTest, WithoutLocksTheRecordOfAnEndedSaveIsRolledBackByALoadOrASave) {
  for (const ClassifierFolder& f : classifierFolders())
    for (const bool loading : {true, false}) {
      SCOPED_TRACE(std::string(f.program) + (loading ? ", a load" : ", a save"));
      stopASaveHalfway(f);
      expectStoppedSaveRolledBackWithoutLocks(f, loading);
    }
}

// A user who may only read the folder cannot roll a stopped save back: the
// load is refused, saying that the folder's owner ends it (this user cannot
// train into the folder), and changes nothing.
TEST_F(SharedClassifierFolderTest, WithoutLocksAReaderIsToldThatTheOwnerEndsAStoppedSave) {
  if (!mayActAsOtherUser()) GTEST_SKIP() << "only the superuser can load a folder as another user";
  openToOtherUsers();
  for (const ClassifierFolder& f : classifierFolders()) {
    SCOPED_TRACE(f.program);
    stopASaveHalfway(f);
    const std::string real = fs::canonical(f.folder).string();
    const std::string told = "in use: " + f.subject + " cannot be loaded: a save of the files of " + real +
                             " was stopped (" + real + "/" + ReplacementJournal::fileName +
                             " records it), and this user may not write the folder to put the old files back; the "
                             "owner of the folder ends it by loading them";
    const std::map<std::string, std::string> before = everythingUnder(f.folder);
    EXPECT_TRUE(endsWithinAs(otherUser, otherGroup, 20, [&] {
      onFileSystemCall = lockWithoutLockService;
      const std::string refusal = f.load();
      if (refusal != told) {
        std::cerr << "refusal: " << refusal << std::endl;
        _exit(1);
      }
    }));
    EXPECT_EQ(everythingUnder(f.folder), before);
  }
}

// The gates in `folder` that mark a roll-back of a record as begun.
std::vector<fs::path> gatesIn(const fs::path& folder) {
  std::vector<fs::path> gates;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind(std::string(ReplacementJournal::fileName) + ".ending-", 0) == 0)
      gates.push_back(entry.path());
  return gates;
}

// The process that wrote the record of the save in `folder`, for the user.
std::string recordWriter(const fs::path& folder) {
  const std::string text = readFileText(folder / ReplacementJournal::fileName);
  const std::size_t line = text.find('\n') + 1;
  const std::optional<SaveOwner> owner = SaveOwner::parse(text.substr(line, text.find('\n', line) - line));
  return owner ? owner->described() : "nobody";
}

// Where the file system offers no locks, a save that finds another save
// running in the folder (stopped here once its record is on disk) leaves it
// alone: it refuses, naming the record and its process, and changes
// nothing; a load is refused in the same way. The first save, let go, puts
// its whole set in place.
TEST_F(SharedClassifierFolderTest, WithoutLocksASaveRefusesWhileAnotherRunsWhichThenEndsWhole) {
  for (const ClassifierFolder& f : classifierFolders()) {
    SCOPED_TRACE(f.program);
    const std::unique_ptr<ProcessOnCue> first = saveHeldWithItsRecord(f);
    ASSERT_TRUE(fs::exists(f.folder / ReplacementJournal::fileName));
    const std::string real = fs::canonical(f.folder).string();
    const std::string record = real + "/" + ReplacementJournal::fileName;
    const std::string found = record + " records a save of the files of " + real + " by " + recordWriter(f.folder) +
                              " that may still be under way, and without a lock this program leaves it as it is: try "
                              "again once the save has finished";
    const std::string release = "; if you know that no program is saving there, rename " + record +
                                " to replacement.journal.stopped, then try again: the stopped save is then undone";
    const std::map<std::string, std::string> before = everythingUnder(f.folder);
    onFileSystemCall = lockWithoutLockService;
    const std::string saveRefusal = f.saveLater();
    const std::string loadRefusal = f.load();
    onFileSystemCall = nullptr;
    EXPECT_EQ(saveRefusal, found + release);
    EXPECT_EQ(loadRefusal, "in use: " + f.subject + " cannot be loaded: " + found + release);
    EXPECT_EQ(everythingUnder(f.folder), before);
    EXPECT_EQ(first->answer(), "saved");
    EXPECT_EQ(f.held(), "later");
    EXPECT_EQ(namesOfSavesUnderWay(f.folder), std::vector<std::string>());
  }
}

// The words of an owner line: "owner <pid> <start> <boot id> <pid
// namespace> <host>".
constexpr std::size_t ownerBoot = 3, ownerPidNamespace = 4, ownerHost = 5;
const std::string anotherBoot = "00000000-0000-0000-0000-000000000000";

// `text` with word `word` of its line `line`, an owner line, replaced by
// `by`.
std::string withOwnerWord(const std::string& text, std::size_t line, std::size_t word, const std::string& by) {
  std::vector<std::string> lines = linesOf(text);
  std::istringstream in(lines.at(line));
  std::vector<std::string> words;
  for (std::string next; in >> next;) words.push_back(next);
  words.at(word) = by;
  lines[line].clear();
  for (const std::string& each : words) lines[line] += (lines[line].empty() ? "" : " ") + each;
  std::string joined;
  for (const std::string& each : lines) joined += each + "\n";
  return joined;
}

// A record whose save cannot be told to have ended, one of another host or
// one written before records named their process, holds a folder without
// locks until the user, knowing that no program saves there, renames it as
// the refusal says: the stopped save is then rolled back, by a load or
// before a save.
TEST_F(SharedClassifierFolderTest, WithoutLocksARecordTheUserMarksAsStoppedIsRolledBack) {
  const std::pair<const char*, std::function<std::string(const std::string&)>> records[] = {
      {"written by another host",
       [](const std::string& text) { return withOwnerWord(text, 1, ownerHost, "elsewhere.example"); }},
      {"of another boot, as a machine of the same name writes",
       [](const std::string& text) { return withOwnerWord(text, 1, ownerBoot, anotherBoot); }},
      {"of another process-id namespace",
       [](const std::string& text) { return withOwnerWord(text, 1, ownerPidNamespace, "1"); }},
      {"naming no process",
       [](const std::string& text) {
         const std::size_t owner = text.find('\n') + 1;
         return text.substr(0, owner) + text.substr(text.find('\n', owner) + 1);
       }},
  };
  for (const ClassifierFolder& f : classifierFolders())
    for (const auto& [kind, rewrite] : records)
      for (const bool loading : {true, false}) {
        SCOPED_TRACE(std::string(f.program) + ", a record " + kind + (loading ? ", a load" : ", a save"));
        stopASaveHalfway(f);
        const fs::path record = f.folder / ReplacementJournal::fileName;
        writeFileText(record, rewrite(readFileText(record)));
        const std::string step = "rename " + fs::canonical(record).string() + " to replacement.journal.stopped";
        onFileSystemCall = lockWithoutLockService;
        const std::string refused = loading ? f.load() : f.saveLater();
        onFileSystemCall = nullptr;
        EXPECT_NE(refused.find(step), std::string::npos) << refused;
        EXPECT_EQ(f.held(), "mixed");

        fs::rename(record, f.folder / ReplacementJournal::stoppedName);
        expectStoppedSaveRolledBackWithoutLocks(f, loading);
      }
}

// A record the user marked as stopped while the file system offered no
// locks is rolled back by the next load once it offers them again.
TEST_F(SharedClassifierFolderTest, UnderTheLockARecordMarkedAsStoppedIsRolledBack) {
  for (const ClassifierFolder& f : classifierFolders()) {
    SCOPED_TRACE(f.program);
    stopASaveHalfway(f);
    fs::rename(f.folder / ReplacementJournal::fileName, f.folder / ReplacementJournal::stoppedName);
    EXPECT_EQ(f.load(), "");
    EXPECT_EQ(f.held(), "earlier");
    EXPECT_EQ(namesOfSavesUnderWay(f.folder), std::vector<std::string>());
  }
}

// Two programs that find the same ended save's record do not roll it back
// both at once: while one does (stopped here at its first step), another's
// load is refused and changes nothing; let go, the first ends it. One
// stopped at any point of rolling it back, as by a crash, leaves it for the
// next, which ends it whole.
TEST_F(SharedClassifierFolderTest, WithoutLocksOneProgramAloneRollsBackAnEndedSave) {
  for (const ClassifierFolder& f : classifierFolders()) {
    SCOPED_TRACE(f.program);
    stopASaveHalfway(f);
    ProcessOnCue first([&f] {
      bool paused = false;
      onFileSystemCall = [&paused](const FileSystemCall& call) {
        if ((call.name == "rename" || call.name == "unlink") && !std::exchange(paused, true)) pauseUntilCued();
        return lockWithoutLockService(call);
      };
      return "loaded: " + f.load();
    });
    first.cueUntilDoneOrWaitingForLock();
    const std::map<std::string, std::string> before = everythingUnder(f.folder);
    onFileSystemCall = lockWithoutLockService;
    const std::string refusal = f.load();
    onFileSystemCall = nullptr;
    EXPECT_EQ(refusal.rfind("in use: ", 0), 0u) << refusal;
    EXPECT_NE(refusal.find(" may be putting the old files back (" + fs::canonical(gatesIn(f.folder).front()).string() +
                           " records it); try again in a moment"),
              std::string::npos)
        << refusal;
    EXPECT_EQ(everythingUnder(f.folder), before);
    EXPECT_EQ(first.answer(), "loaded: ");
    EXPECT_EQ(f.held(), "earlier");
    EXPECT_EQ(namesOfSavesUnderWay(f.folder), std::vector<std::string>());
  }
  for (const ClassifierFolder& f : classifierFolders()) {
    const std::size_t halfway = stopASaveHalfway(f);
    bool stopped = true;
    for (std::size_t call = 1; stopped; ++call) {
      SCOPED_TRACE(std::string(f.program) + ", the first stopped at call " + std::to_string(call));
      stopASaveHalfway(f, halfway);
      stopped = runStoppedAtCall(call, [&f] { f.load(); }, lockWithoutLockService);
      onFileSystemCall = lockWithoutLockService;
      EXPECT_EQ(f.load(), "");
      onFileSystemCall = nullptr;
      EXPECT_EQ(f.held(), "earlier");
      EXPECT_EQ(namesOfSavesUnderWay(f.folder), std::vector<std::string>());
    }
  }
}

// Whether a child may mount a /proc of its own that hides other users'
// processes, as a hardened machine mounts it.
bool mayHideProcesses() {
  return endsWithin(10, [] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("proc", "/proc", "proc", 0, "hidepid=invisible") != 0)
      _exit(1);
  });
}

// Where the file system offers no locks and the save under way cannot be
// seen, as where /proc hides other users' processes, the save is not taken
// for one that ended: a load and a save are refused, changing nothing, with
// the way out that the user has; the save, let go, puts its whole set in
// place. The system's answers are given through the program's questions
// about the save's process, and, where the test may mount one, by a /proc
// that hides it from another user.
TEST_F(SharedClassifierFolderTest, WithoutLocksASaveHiddenFromTheUserIsLeftAsItIs) {
  const std::string self = std::to_string(getpid());
  // Every process but this one lives and is hidden.
  const auto hidden = [self](const FileSystemCall& call) {
    if (call.path == self || call.path.rfind("/proc/" + self + "/", 0) == 0) return 0;
    return call.name == "kill" ? EPERM : ENOENT;
  };
  const bool mountable = mayActAsOtherUser() && mayHideProcesses();
  if (mountable) openToOtherUsers();
  for (const ClassifierFolder& f : classifierFolders())
    for (const bool mounted : {false, true}) {
      SCOPED_TRACE(std::string(f.program) + (mounted ? ", another user under a hiding /proc" : ", answered"));
      if (mounted && !mountable) continue;
      const std::unique_ptr<ProcessOnCue> first = saveHeldWithItsRecord(f);
      ASSERT_TRUE(fs::exists(f.folder / ReplacementJournal::fileName));
      const std::map<std::string, std::string> before = everythingUnder(f.folder);
      const std::string underWay = " that may still be under way, and without a lock this program leaves it as it is";
      if (mounted) {
        EXPECT_TRUE(endsWithin(60, [&] {
          if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
              mount("proc", "/proc", "proc", 0, "hidepid=invisible") != 0 || setgroups(0, nullptr) != 0 ||
              setgid(otherGroup) != 0 || setuid(otherUser) != 0)
            _exit(2);
          onFileSystemCall = lockWithoutLockService;
          const std::string refusal = f.load();
          if (refusal.find(underWay) == std::string::npos) {
            std::cerr << "refusal: " << refusal << std::endl;
            _exit(1);
          }
        }));
      } else {
        onProcessQuery = hidden;
        onFileSystemCall = lockWithoutLockService;
        const std::string loadRefusal = f.load();
        const std::string saveRefusal = f.saveLater();
        onFileSystemCall = nullptr;
        onProcessQuery = nullptr;
        EXPECT_NE(loadRefusal.find(underWay), std::string::npos) << loadRefusal;
        EXPECT_NE(saveRefusal.find(underWay), std::string::npos) << saveRefusal;
      }
      EXPECT_EQ(everythingUnder(f.folder), before);
      EXPECT_EQ(first->answer(), "saved");
      EXPECT_EQ(f.held(), "later");
      EXPECT_EQ(namesOfSavesUnderWay(f.folder), std::vector<std::string>());
    }
}

// A record another user's running save keeps for itself (a strict umask)
// cannot be read, so it cannot be told to be a stopped save's: a load by a
// user who may not read it, without locks, says that the save may still be
// under way, not that it stopped, and changes nothing; the save, let go,
// puts its whole set in place.
TEST_F(SharedClassifierFolderTest, WithoutLocksARecordTheUserMayNotReadIsOfASaveThatMayBeUnderWay) {
  if (!mayActAsOtherUser()) GTEST_SKIP() << "only the superuser can load a folder as another user";
  openToOtherUsers();
  for (const ClassifierFolder& f : classifierFolders()) {
    SCOPED_TRACE(f.program);
    const std::unique_ptr<ProcessOnCue> first = saveHeldWithItsRecord(f);
    const fs::path record = f.folder / ReplacementJournal::fileName;
    ASSERT_TRUE(fs::exists(record));
    fs::permissions(record, fs::perms::owner_read | fs::perms::owner_write);
    const std::map<std::string, std::string> before = everythingUnder(f.folder);
    EXPECT_TRUE(endsWithinAs(otherUser, otherGroup, 60, [&] {
      onFileSystemCall = lockWithoutLockService;
      const std::string refusal = f.load();
      if (refusal.find(" that may still be under way") == std::string::npos) {
        std::cerr << "refusal: " << refusal << std::endl;
        _exit(1);
      }
    }));
    EXPECT_EQ(everythingUnder(f.folder), before);
    EXPECT_EQ(first->answer(), "saved");
    EXPECT_EQ(f.held(), "later");
    EXPECT_EQ(namesOfSavesUnderWay(f.folder), std::vector<std::string>());
  }
}

// A roll-back stopped part-way (the program killed, the machine restarted)
// leaves its gate, whose process cannot then be told to have ended: a gate
// of another boot, as a restart leaves it, or one that cannot be read. While
// its record is not marked, a load names the gate and gives the user's way
// out, and never says that a process is putting the files back; once the
// user marks the record as stopped, the next load rolls it back, and nothing
// of the stopped save or of the roll-back is left.
TEST_F(SharedClassifierFolderTest, WithoutLocksARollBackCutShortIsEndedByTheUsersMarkAlsoAfterARestart) {
  const std::pair<const char*, std::function<void(const fs::path& record, const fs::path& gate)>> leftBehind[] = {
      {"the machine restarted",
       [](const fs::path& record, const fs::path& gate) {
         writeFileText(record, withOwnerWord(readFileText(record), 1, ownerBoot, anotherBoot));
         writeFileText(gate, withOwnerWord(readFileText(gate), 0, ownerBoot, anotherBoot));
       }},
      {"a gate of another boot", [](const fs::path&, const fs::path& gate) {
         writeFileText(gate, withOwnerWord(readFileText(gate), 0, ownerBoot, anotherBoot));
       }},
      {"a gate that cannot be read", [](const fs::path&, const fs::path& gate) { writeFileText(gate, "garbage"); }},
  };
  for (const ClassifierFolder& f : classifierFolders())
    for (const auto& [kind, rewrite] : leftBehind) {
      SCOPED_TRACE(std::string(f.program) + ", " + kind);
      const std::size_t halfway = stopASaveHalfway(f);
      const fs::path record = f.folder / ReplacementJournal::fileName;
      // The roll-back of a load stopped once its gate is made.
      std::size_t call = 1;
      do {
        stopASaveHalfway(f, halfway);
        ASSERT_TRUE(runStoppedAtCall(call++, [&f] { f.load(); }, lockWithoutLockService));
      } while (gatesIn(f.folder).empty());
      ASSERT_TRUE(fs::exists(record));
      const fs::path gate = gatesIn(f.folder).front();
      // Rewritten in place: the record and the gate keep their inodes.
      rewrite(record, gate);

      onFileSystemCall = lockWithoutLockService;
      const std::string refusal = f.load();
      onFileSystemCall = nullptr;
      const std::string step = "rename " + fs::canonical(record).string() + " to replacement.journal.stopped";
      EXPECT_NE(refusal.find(step), std::string::npos) << refusal;
      EXPECT_EQ(refusal.find("putting the old files back"), std::string::npos) << refusal;
      if (std::string(kind) != "the machine restarted") {
        EXPECT_NE(refusal.find(fs::canonical(gate).string()), std::string::npos) << refusal;
      }
      EXPECT_EQ(f.held(), "mixed");

      fs::rename(record, f.folder / ReplacementJournal::stoppedName);
      expectStoppedSaveRolledBackWithoutLocks(f, true);
    }
}

// A record cut short (a disk fault, a hand edit, another version of the
// program) over a folder its stopped save half switched cannot be used to
// undo that save, before the user marks it as stopped or after, with locks
// or without: a load refuses, naming the record, saying that the files may
// come from two trainings and that a new one replaces them all, and changes
// nothing; the save that follows replaces the whole set and removes the
// record and what the stopped save left. Over files that no save changed,
// the record is no save's: a load without locks discards it and loads.
TEST_F(SharedClassifierFolderTest, ARecordCutShortOverAHalfSwitchedFolderIsNeverDroppedInSilence) {
  for (const ClassifierFolder& f : classifierFolders())
    for (const bool locks : {true, false})
      for (const bool marked : {false, true}) {
        SCOPED_TRACE(std::string(f.program) + (locks ? ", with locks" : ", without locks") +
                     (marked ? ", the record marked as stopped" : ""));
        stopASaveHalfway(f);
        fs::path record = f.folder / ReplacementJournal::fileName;
        const std::string whole = readFileText(record);
        writeFileText(record, whole.substr(0, whole.size() * 2 / 3));
        if (marked) {
          fs::rename(record, f.folder / ReplacementJournal::stoppedName);
          // Under the lock the mark is followed as the record itself.
          if (!locks) record = f.folder / ReplacementJournal::stoppedName;
        }
        const std::map<std::string, std::string> before = everythingUnder(f.folder);
        onFileSystemCall = locks ? nullptr : std::function<int(const FileSystemCall&)>(lockWithoutLockService);
        const std::string refusal = f.load();
        EXPECT_NE(refusal.find(", " + fs::canonical(record).string() + ", that this program cannot use: "),
                  std::string::npos)
            << refusal;
        EXPECT_NE(refusal.find("the classifier files may come from two trainings"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find(f.saveAgain + " replaces them all"), std::string::npos) << refusal;
        EXPECT_EQ(refusal.find("undone"), std::string::npos) << refusal;
        if (!locks) {
          EXPECT_EQ(everythingUnder(f.folder), before);
        }
        EXPECT_EQ(f.held(), "mixed");

        EXPECT_EQ(f.saveLater(), "");
        onFileSystemCall = nullptr;
        EXPECT_EQ(f.held(), "later");
        EXPECT_EQ(namesOfSavesUnderWay(f.folder), std::vector<std::string>());
      }
  for (const ClassifierFolder& f : classifierFolders()) {
    SCOPED_TRACE(std::string(f.program) + ", over files no save changed");
    f.writeEarlier();
    writeFileText(f.folder / ReplacementJournal::fileName, "replacement journal\ntarget ");
    expectStoppedSaveRolledBackWithoutLocks(f, true);
  }
}

// Without locks, the record that a save judged ended is read again once the
// save holds its gate: its inode may have gone meanwhile to the record of a
// live save (written here in place as the gate is made), which is then
// never undone. And a record marked as stopped that is replaced as the gate
// is made, by one whose gate a live process holds, is not undone under the
// gate of the first: the load says who may be undoing it.
TEST_F(SharedClassifierFolderTest, WithoutLocksARecordChangedAsItsGateIsMadeIsJudgedAgain) {
  for (const ClassifierFolder& f : classifierFolders()) {
    SCOPED_TRACE(std::string(f.program) + ", the inode given to a live save's record");
    stopASaveHalfway(f);
    const fs::path record = f.folder / ReplacementJournal::fileName;
    onFileSystemCall = [&, done = false](const FileSystemCall& call) mutable {
      if (call.name == "linkat" && call.to.find(".ending-") != std::string::npos && !std::exchange(done, true)) {
        std::vector<std::string> lines = linesOf(readFileText(record));
        lines.at(1) = SaveOwner::thisProcess().line();
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        writeFileText(record, text);
      }
      return lockWithoutLockService(call);
    };
    const std::string refusal = f.load();
    onFileSystemCall = nullptr;
    EXPECT_NE(refusal.find(" that may still be under way"), std::string::npos) << refusal;
    EXPECT_TRUE(fs::exists(record));
    EXPECT_EQ(f.held(), "mixed");
  }
  for (const ClassifierFolder& f : classifierFolders()) {
    SCOPED_TRACE(std::string(f.program) + ", a marked record replaced");
    stopASaveHalfway(f);
    const fs::path marked = f.folder / ReplacementJournal::stoppedName;
    fs::rename(f.folder / ReplacementJournal::fileName, marked);
    std::string otherGate;
    onFileSystemCall = [&, done = false](const FileSystemCall& call) mutable {
      if (call.name == "linkat" && call.to.find(".ending-") != std::string::npos && !std::exchange(done, true)) {
        const fs::path copy = f.folder / "marked copy";
        fs::copy_file(marked, copy);
        fs::rename(copy, marked);
        struct stat replaced {};
        EXPECT_EQ(lstat(marked.c_str(), &replaced), 0);
        otherGate = fs::canonical(f.folder).string() + "/" + ReplacementJournal::fileName + ".ending-" +
                    std::to_string(replaced.st_dev) + "-" + std::to_string(replaced.st_ino);
        writeFileText(otherGate, SaveOwner::thisProcess().line() + "\n");
      }
      return lockWithoutLockService(call);
    };
    const std::string refusal = f.load();
    onFileSystemCall = nullptr;
    EXPECT_NE(refusal.find(" may be putting the old files back (" + otherGate + " records it)"), std::string::npos)
        << refusal;
    EXPECT_TRUE(fs::exists(marked));
    EXPECT_EQ(f.held(), "mixed");
  }
}

// Without locks, a save stopped at any point leaves nothing that the next
// save leaves beside the files: it claims the folder and removes what the
// stopped one left, also the files it wrote before it recorded them.
TEST_F(SharedClassifierFolderTest, WithoutLocksASaveStoppedAtAnyPointLeavesNothingAfterTheNext) {
  for (const ClassifierFolder& f : classifierFolders()) {
    bool stopped = true;
    for (std::size_t call = 1; stopped; ++call) {
      SCOPED_TRACE(std::string(f.program) + ", the first stopped at call " + std::to_string(call));
      f.writeEarlier();
      stopped = runStoppedAtCall(call, [&f] { f.saveLater(); }, lockWithoutLockService);
      expectStoppedSaveRolledBackWithoutLocks(f, false);
    }
  }
}

// Where the file system offers no locks, the record of a save that appears
// while the folder is read refuses what was read, and stays.
TEST_F(ClassifierLoadTest, WithoutLocksASaveRecordedDuringTheReadRefusesWhatWasRead) {
  const fs::path folder = temp.work() / "shared";
  fs::create_directories(folder);
  writeFileText(folder / "model.dat", "earlier model");
  writeFileText(folder / "statistics.dat", "earlier statistics");
  const std::string record = "replacement journal\ntarget model.dat\nnew model.dat.saving-abcdef\nno old file\nend\n";
  FolderReading reader;
  bool recorded = false;
  onFileSystemCall = lockWithoutLockService;
  const bool loaded = reader.read(folder, [&] {
    if (!std::exchange(recorded, true)) writeFileText(folder / ReplacementJournal::fileName, record);
    return true;
  });
  onFileSystemCall = nullptr;
  EXPECT_FALSE(loaded);
  EXPECT_EQ(reader.loadRefusalKind(), OpticalClassifier::RefusalKind::folderInUse);
  EXPECT_NE(reader.loadRefusal().find(" may still be under way"), std::string::npos) << reader.loadRefusal();
  EXPECT_EQ(readFileText(folder / ReplacementJournal::fileName), record);
}

// Puts a socket at `at`, as a program serving on it would.
void makeSocket(const fs::path& at) {
  const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, at.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << at;
  close(listening);
}

// What stands under the lock file's name but is no file (a folder, a link to
// a file or to nothing, a pipe, a socket) locks nothing: a load by a user
// who may change the folder, and by one who may only read it, is refused at
// once, naming it by its full path and saying to remove it, and nothing
// changes. A pipe is not waited on.
TEST_F(SharedClassifierFolderTest, ALockFileThatIsNoFileIsNamedForTheUserToRemove) {
  openToOtherUsers();
  const fs::path elsewhere = temp.home() / "thesis.txt";
  writeFileText(elsewhere, "the user's thesis");
  const std::pair<const char*, std::function<void(const fs::path&)>> lockFiles[] = {
      {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
      {"a link to a file", [&](const fs::path& at) { fs::create_symlink(elsewhere, at); }},
      {"a link to nothing", [](const fs::path& at) { fs::create_symlink(at.parent_path() / "nothing", at); }},
      {"a pipe", [](const fs::path& at) { EXPECT_EQ(mkfifo(at.c_str(), 0644), 0); }},
      {"a socket", makeSocket},
  };
  for (const ClassifierFolder& f : classifierFolders())
    for (const auto& [kind, layOut] : lockFiles)
      for (const bool mayChange : {true, false}) {
        SCOPED_TRACE(std::string(f.program) + ", " + kind + (mayChange ? "" : ", read by another user"));
        if (!mayChange && !mayActAsOtherUser()) continue;
        f.writeEarlier();
        layOut(f.folder / FolderLock::fileName);
        const std::map<std::string, std::string> before = everythingUnder(temp.home().parent_path());
        const std::string told = f.subject + " cannot be loaded: " + f.named + "/" + FolderLock::fileName +
                                 " is not a file the folder can be locked with; remove it, then try again";
        const auto load = [&] {
          const std::string refusal = f.load();
          if (refusal != told) {
            std::cerr << "refusal: " << refusal << std::endl;
            _exit(1);
          }
        };
        EXPECT_TRUE(mayChange ? endsWithin(10, load) : endsWithinAs(otherUser, otherGroup, 10, load));
        EXPECT_EQ(everythingUnder(temp.home().parent_path()), before);
      }
}

}  // namespace
