/*
 * Tests Training's grid search and the classifiers' training entry points. The final model must
 * match, byte for byte, what svm-train writes for the problem this file normalises itself; ties
 * keep the first grid point, and thread count or failed thread starts must not change the model
 * chosen. Inconsistent input and a grid with no scoring point are refused; non-finite and short
 * patterns are dropped; a fixed shuffle seed reproduces files; failures keep the previous
 * normalisation. A FileGroupReplacement collects trainings and writes their files only on commit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ClassificationFixtures.h"
#include "FailingThreadStarts.h"
#include "FileGroupReplacement.h"
#include "FileText.h"
#include "FolderLock.h"
#include "OpticalClassifierCyst.h"
#include "OpticalClassifierZelvora.h"
#include "TemporaryHome.h"
#include "ProgramProfile.h"
#include "Training.h"

namespace fs = std::filesystem;

namespace {

constexpr int features = 25;
// Passed to gaussianClass; the test below expects Training's final deviation for this feature to
// be 0.
constexpr int constantFeature = 3;

// Three classes of 36, 30 and 33 patterns whose centres lie 1.2 apart with spread 1, so they
// overlap and grid points score differently.
Training::Patterns overlappingClasses() {
  return {fixtures::gaussianClass(21, 36, fixtures::centre(features, 5, 0.0f), 1.0f, constantFeature),
          fixtures::gaussianClass(22, 30, fixtures::centre(features, 5, 1.2f), 1.0f, constantFeature),
          fixtures::gaussianClass(23, 33, fixtures::centre(features, 5, 2.4f), 1.0f, constantFeature)};
}

// The final training set computed here from the patterns: population mean
// and deviation over every pattern, a feature of deviation 0 raw.
std::string finalProblemText(const Training::Patterns& patterns, std::vector<double>& mean) {
  // Reset for every feature; it ends as the total pattern count, 99 for overlappingClasses.
  std::size_t n = 0;
  mean.assign(features, 0.0);
  std::vector<double> deviation(features, 0.0);
  for (int j = 0; j < features; ++j) {
    double sum = 0;
    n = 0;
    for (const auto& c : patterns)
      for (const auto& p : c) sum += p[j], ++n;
    mean[j] = sum / n;
    double squares = 0;
    for (const auto& c : patterns)
      for (const auto& p : c) squares += (p[j] - mean[j]) * (p[j] - mean[j]);
    // Population deviation, divided by n and not n-1: values 1 and 3 give mean 2, squares 2,
    // deviation sqrt(2/2) = 1.
    deviation[j] = std::sqrt(squares / n);
  }
  std::string text;
  for (std::size_t c = 0; c < patterns.size(); ++c)
    for (const auto& p : patterns[c]) {
      std::vector<double> values;
      for (int j = 0; j < features; ++j)
        values.push_back(deviation[j] != 0 ? (p[j] - mean[j]) / deviation[j] : p[j]);
      // The label is the class's position in patterns: 0, 1, 2.
      text += fixtures::libsvmLine(static_cast<int>(c), values);
    }
  return text;
}

std::string number(double value) {
  char text[40];
  // Seventeen significant digits print a double so it reads back exactly, so svm-train gets the
  // very C and gamma Training chose.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

TEST(TrainingTest, FinalModelEqualsSvmTrainOnTheSameProblem) {
  // SVM_TRAIN_PROGRAM is empty when svm-train was not found; the test is then skipped.
  if (std::string(SVM_TRAIN_PROGRAM).empty()) GTEST_SKIP() << "svm-train not installed";
  TemporaryHome temp;
  const Training::Patterns patterns = overlappingClasses();
  Training training(ProgramProfile::lumora().trainingCGrid);
  ASSERT_TRUE(training.trainingProblem(patterns, fixtures::quarters(patterns), features, fixtures::counts(patterns)));
  const fs::path ours = temp.work() / "ours.model", theirs = temp.work() / "theirs.model";
  ASSERT_TRUE(fixtures::writeOut(training.modelText(), ours));

  std::vector<double> mean;
  const fs::path problem = temp.work() / "final.txt";
  writeFileText(problem, finalProblemText(patterns, mean));
  // EXPECT_DOUBLE_EQ allows four units in the last place between Training's mean and the one
  // computed here.
  for (int j = 0; j < features; ++j) EXPECT_DOUBLE_EQ(training.getMeanFinal()[j], mean[j]) << j;
  EXPECT_EQ(training.getDesvFinal()[constantFeature], 0.0);

  // -s 0 is C-SVC, -t 2 the RBF kernel, -m the cache in megabytes, -e the stopping tolerance, -h 1
  // shrinking, -q no output.
  ASSERT_TRUE(fixtures::run(std::string(SVM_TRAIN_PROGRAM) + " -q -s 0 -t 2 -m 50 -e 0.001 -h 1 -c " +
                            number(training.getBestC()) + " -g " + number(training.getBestGamma()) + " " +
                            problem.string() + " " + theirs.string()));
  EXPECT_EQ(readFileText(ours), readFileText(theirs));
}

TEST(TrainingTest, AmongEqualScoresTheFirstGridPointIsKept) {
  // Far-apart classes: every grid point validates perfectly.
  const Training::Patterns patterns = {fixtures::gaussianClass(1, 16, fixtures::centre(4, 4, 0.0f), 0.1f),
                                       fixtures::gaussianClass(2, 16, fixtures::centre(4, 4, 5.0f), 0.1f)};
  Training training(ProgramProfile::lumora().trainingCGrid);
  ASSERT_TRUE(training.trainingProblem(patterns, fixtures::quarters(patterns), 4, fixtures::counts(patterns)));
  EXPECT_EQ(training.getBestKappa(), 100);
  EXPECT_EQ(training.getBestC(), training.getC().front());
  EXPECT_EQ(training.getBestGamma(), Training::getGamma().front());
}

// Also when threads cannot start (the system's thread limit): the grid is
// then searched on those that did.
TEST(TrainingTest, ParallelGridChoosesTheSequentialModel) {
  TemporaryHome temp;
  const Training::Patterns patterns = overlappingClasses();
  struct Run {
    unsigned threads;
    unsigned failingStart;  // 0: every start succeeds
  };
  // One thread, eight threads, and eight threads where the third or the first start fails; the
  // one-thread run is the reference.
  const Run runs[] = {{1, 0}, {8, 0}, {8, 3}, {8, 1}};
  std::vector<std::string> models;
  std::vector<double> kappas;
  for (const Run& run : runs) {
    std::unique_ptr<FailingThreadStarts> failing;
    // Lives for one training only and is destroyed at the end of the iteration.
    if (run.failingStart > 0) failing = std::make_unique<FailingThreadStarts>(run.failingStart);
    Training training(ProgramProfile::lumora().trainingCGrid);
    training.setThreads(run.threads);
    ASSERT_TRUE(training.trainingProblem(patterns, fixtures::quarters(patterns), features,
                                         fixtures::counts(patterns)));
    const fs::path file = temp.work() / ("model" + std::to_string(models.size()));
    ASSERT_TRUE(fixtures::writeOut(training.modelText(), file));
    models.push_back(readFileText(file));
    kappas.push_back(training.getBestKappa());
    if (failing) {
      // Exactly failingStart starts were tried, so none is tried after the one that fails.
      EXPECT_EQ(failing->tried(), run.failingStart);
    }
  }
  // Every run must match the sequential run 0 in kappa and in model text.
  for (std::size_t run = 1; run < models.size(); ++run) {
    EXPECT_EQ(kappas[run], kappas[0]) << "run " << run;
    EXPECT_EQ(models[run], models[0]) << "run " << run;
  }
}

TEST(TrainingTest, RefusesInconsistentInputAndAGridWhereNoPointScores) {
  const Training::Patterns patterns = {fixtures::gaussianClass(1, 8, fixtures::centre(2, 2, 0.0f), 0.5f),
                                       fixtures::gaussianClass(2, 8, fixtures::centre(2, 2, 3.0f), 0.5f)};
  const auto index = fixtures::quarters(patterns);
  const auto counts = fixtures::counts(patterns);
  {
    // A grid of the single C -1: no point scores, so nothing is trained and neither text is
    // available.
    Training invalidGrid(std::vector<float>{-1.0f});
    EXPECT_FALSE(invalidGrid.trainingProblem(patterns, index, 2, counts));
    EXPECT_FALSE(invalidGrid.isTrained());
    EXPECT_FALSE(invalidGrid.modelText());
    EXPECT_FALSE(invalidGrid.meanDesvText());
  }
  Training training(ProgramProfile::lumora().trainingCGrid);
  // The patterns have two features, fewer than the three asked for.
  EXPECT_FALSE(training.trainingProblem(patterns, index, 3, counts)) << "patterns shorter than nfeatures";
  // Bound 9 lies past the second class's 8 patterns.
  EXPECT_FALSE(training.trainingProblem(patterns, {index[0], {0, 2, 4, 6, 9}}, 2, counts)) << "bounds past the class";
  EXPECT_FALSE(training.trainingProblem({patterns[0]}, {index[0]}, 2, {counts[0]})) << "one class";
  // Three labels for two classes of patterns.
  training.setLabels({0, 1, 2});
  EXPECT_FALSE(training.trainingProblem(patterns, index, 2, counts)) << "labels of three classes";
}

// temp is declared before dir, so it exists when dir is built from temp.work(); reordering the
// members would break that.
struct TrainedFolder {
  TemporaryHome temp;
  fs::path dir = temp.work() / "species";
  TrainedFolder() { fs::create_directories(dir); }
  std::string text(const std::string& file) const { return readFileText(dir / file); }
};

TEST(TrainingTest, DropsNonFinitePatternsAndTrainsAConstantFeature) {
  TrainedFolder folder;
  auto without = fixtures::gaussianClass(5, 20, fixtures::centre(features, 5, 0.0f), 0.5f, constantFeature);
  auto with = fixtures::gaussianClass(6, 20, fixtures::centre(features, 5, 3.0f), 0.5f, constantFeature);
  // A NaN in pattern 3, an infinity in pattern 0, and a pattern one feature short; the
  // normalisation written must show neither NaN nor infinity.
  without[3][7] = std::numeric_limits<float>::quiet_NaN();
  with[0][1] = std::numeric_limits<float>::infinity();
  with.push_back(std::vector<float>(features - 1, 1.0f));

  OpticalClassifierZelvora classifier("", 0);
  classifier.setShuffleSeed(7);
  ASSERT_TRUE(classifier.trainClassifier2(folder.dir.string(), "svm_nucleous.dat", without, with, features));
  const std::string normalisation = folder.text("med_desv.dat");
  EXPECT_EQ(normalisation, folder.text("med_desv_nucleous.dat"));
  EXPECT_EQ(normalisation.find("nan"), std::string::npos);
  EXPECT_EQ(normalisation.find("inf"), std::string::npos);
  // The line checked is the constant feature's, with deviation 0.
  EXPECT_NE(normalisation.find("\n4 7 0\n"), std::string::npos) << normalisation;
  // The two classes are labelled 0 and 1 in the model written.
  EXPECT_NE(folder.text("svm_nucleous.dat").find("label 0 1"), std::string::npos);
}

TEST(TrainingTest, SeededTrainingsWriteIdenticalFiles) {
  TrainedFolder folder;
  const auto a = fixtures::gaussianClass(8, 30, fixtures::centre(features, 5, 0.0f), 1.0f);
  const auto b = fixtures::gaussianClass(9, 30, fixtures::centre(features, 5, 1.0f), 1.0f);
  std::string runs[2];
  // Both runs write to the same folder with the same seed; the second overwrites the first, and
  // each run's text is kept before that.
  for (std::string& files : runs) {
    OpticalClassifierZelvora classifier("", 0);
    classifier.setShuffleSeed(2024);
    ASSERT_TRUE(classifier.trainClassifier2(folder.dir.string(), "svm_nucleous.dat", a, b, features));
    files = folder.text("svm_nucleous.dat") + folder.text("med_desv.dat");
  }
  EXPECT_EQ(runs[0], runs[1]);
}

TEST(TrainingTest, FailuresAreReportedAndKeepThePreviousNormalisation) {
  TrainedFolder folder;
  const auto a = fixtures::gaussianClass(8, 12, fixtures::centre(features, 5, 0.0f), 1.0f);
  const auto b = fixtures::gaussianClass(9, 12, fixtures::centre(features, 5, 2.0f), 1.0f);
  OpticalClassifierZelvora classifier("", 0);

  // The subfolder does not exist, so the model cannot be saved and no normalisation may be left
  // there.
  EXPECT_FALSE(classifier.trainClassifier2((folder.dir / "missing").string(), "svm_nucleous.dat", a, b, features))
      << "model cannot be saved";
  EXPECT_FALSE(fs::exists(folder.dir / "missing" / "med_desv.dat"));

  // Marks the normalisation so the failed trainings below can be shown not to replace it.
  writeFileText(folder.dir / "med_desv.dat", "previous");
  auto fewUsable = b;
  // From pattern 3 on, feature 0 is NaN, so only three of b's twelve patterns are usable.
  for (std::size_t i = 3; i < fewUsable.size(); ++i) fewUsable[i][0] = std::nanf("");
  EXPECT_FALSE(classifier.trainClassifier2(folder.dir.string(), "svm_nucleous.dat", a, fewUsable, features))
      << "three usable patterns";
  EXPECT_FALSE(classifier.trainClassifier3(folder.dir.string(), "svm_stages.dat", a, b, {}, features))
      << "empty class";
  EXPECT_EQ(folder.text("med_desv.dat"), "previous");
  EXPECT_FALSE(fs::exists(folder.dir / "svm_nucleous.dat"));

  // The base classifier does not train: it returns false.
  OpticalClassifier base("", 0);
  EXPECT_FALSE(base.trainClassifier2(folder.dir.string(), "svm_nucleous.dat", a, b, features));
}

// Cavitra's trainings of two and three classes write the model under the
// name given and its statistics as "med_desv.dat", nothing else beside the
// folder's lock file.
TEST(TrainingTest, CavitrasTrainingsWriteTheModelAndMedDesv) {
  const auto a = fixtures::gaussianClass(31, 16, fixtures::centre(features, 5, 0.0f), 0.5f);
  const auto b = fixtures::gaussianClass(32, 16, fixtures::centre(features, 5, 3.0f), 0.5f);
  const auto c = fixtures::gaussianClass(33, 16, fixtures::centre(features, 5, 6.0f), 0.5f);
  // One classifier trains both the two-class and three-class case, each into a new folder.
  OpticalClassifierCyst classifier("", 0);
  classifier.setShuffleSeed(5);
  for (const int classes : {2, 3}) {
    TrainedFolder folder;
    const std::string dir = folder.dir.string();
    ASSERT_TRUE(classes == 2 ? classifier.trainClassifier2(dir, "svm_cysts.dat", a, b, features)
                             : classifier.trainClassifier3(dir, "svm_cysts.dat", a, b, c, features));
    std::vector<std::string> written;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.dir))
      written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    // Only the lock file, the normalisation and the model named may be present.
    EXPECT_EQ(written, (std::vector<std::string>{FolderLock::fileName, "med_desv.dat", "svm_cysts.dat"}));
    EXPECT_NE(folder.text("svm_cysts.dat").find(classes == 2 ? "nr_class 2\n" : "nr_class 3\n"), std::string::npos);
    std::vector<float> mean, deviation;
    // Reads back the normalisation written; its mean holds one value per feature.
    OpticalClassifier::le_media_desv(dir + "/med_desv.dat", mean, deviation);
    EXPECT_EQ(mean.size(), static_cast<std::size_t>(features));
  }
}

// While a group collects them, trainings write nothing: the group puts all
// their files in place at once.
TEST(TrainingTest, CollectedTrainingsAreWrittenWhenTheirGroupIsCommitted) {
  TrainedFolder folder;
  const auto a = fixtures::gaussianClass(41, 12, fixtures::centre(features, 5, 0.0f), 0.5f);
  const auto b = fixtures::gaussianClass(42, 12, fixtures::centre(features, 5, 3.0f), 0.5f);
  const auto c = fixtures::gaussianClass(43, 12, fixtures::centre(features, 5, 6.0f), 0.5f);
  const std::string dir = folder.dir.string();
  OpticalClassifierZelvora classifier("", 0);
  FileGroupReplacement group;
  // From here the classifier's trainings go to the group, so the folder stays empty until commit.
  classifier.collectInto(&group);
  ASSERT_TRUE(classifier.trainClassifier2(dir, "svm_nucleous.dat", a, b, features));
  ASSERT_TRUE(classifier.trainClassifier3(dir, "svm_stages.dat", a, b, c, features));
  EXPECT_TRUE(fs::is_empty(folder.dir));
  ASSERT_TRUE(group.commit());
  // Commit writes both models, each one's own normalisation, and med_desv.dat.
  for (const char* file : {"svm_nucleous.dat", "med_desv_nucleous.dat", "svm_stages.dat", "med_desv_stages.dat",
                           "med_desv.dat"})
    EXPECT_TRUE(fs::is_regular_file(folder.dir / file)) << file;

  // Without a group the training writes its files directly; removing the model first shows it is
  // written again.
  classifier.collectInto(nullptr);
  fs::remove(folder.dir / "svm_nucleous.dat");
  ASSERT_TRUE(classifier.trainClassifier2(dir, "svm_nucleous.dat", a, b, features));
  EXPECT_TRUE(fs::is_regular_file(folder.dir / "svm_nucleous.dat"));
}

TEST(TrainingTest, TwoStageModelKeepsTheTrueStageLabels) {
  TrainedFolder folder;
  const auto stage3 = fixtures::gaussianClass(3, 12, fixtures::centre(features, 5, 0.0f), 0.5f);
  const auto stage2 = fixtures::gaussianClass(4, 12, fixtures::centre(features, 5, 3.0f), 0.5f);
  OpticalClassifierZelvora classifier("", 0);
  // Labels {2, 1} give stage3 label 2 and stage2 label 1, which the model's header must keep in
  // that order.
  ASSERT_TRUE(classifier.trainClassifier2(folder.dir.string(), "svm_stages.dat", stage3, stage2, features, {2, 1}));
  EXPECT_NE(folder.text("svm_stages.dat").find("label 2 1"), std::string::npos);
}

}  // namespace
