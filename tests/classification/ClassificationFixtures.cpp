/*
 * Builds test data for the classifier tests: seeded Gaussian pattern sets, libsvm model and
 * normalisation texts, and helpers that write files and run commands. Each function stands alone
 * and shares no state with the others.
 */
#include "ClassificationFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <random>

#include "FileText.h"
#include "OpticalClassifier.h"
#include "TrainedLibsvmModel.h"

namespace fixtures {

std::vector<std::vector<float>> gaussianClass(std::uint32_t seed, int count, const std::vector<float>& centre,
                                              float spread, int constantFeature) {
  // A fixed seed makes each call with the same arguments yield the same patterns, so tests can
  // repeat.
  std::mt19937 engine(seed);
  std::normal_distribution<float> noise(0.0f, spread);
  std::vector<std::vector<float>> patterns;
  for (int i = 0; i < count; ++i) {
    std::vector<float> pattern;
    for (float mean : centre) pattern.push_back(mean + noise(engine));
    // The 7 overwrites the drawn value, so that feature has zero deviation; an index such as -1 or
    // one past the end leaves every pattern untouched.
    if (constantFeature >= 0 && constantFeature < static_cast<int>(pattern.size())) pattern[constantFeature] = 7;
    patterns.push_back(pattern);
  }
  return patterns;
}

std::vector<float> centre(int features, int shifted, float value) {
  std::vector<float> c(features, 0.0f);
  // For example, centre(4, 2, 5) gives {5, 5, 0, 0}; a `shifted` above `features` stops at the
  // end.
  for (int j = 0; j < shifted && j < features; ++j) c[j] = value;
  return c;
}

std::vector<std::vector<int>> quarters(const Training::Patterns& patterns) {
  std::vector<std::vector<int>> index;
  for (const auto& c : patterns)
    index.push_back(OpticalClassifier::computeIndex25Percentage(static_cast<int>(c.size())));
  return index;
}

std::vector<int> counts(const Training::Patterns& patterns) {
  std::vector<int> n;
  for (const auto& c : patterns) n.push_back(static_cast<int>(c.size()));
  return n;
}

std::string libsvmLine(int label, const std::vector<double>& values) {
  std::string line = std::to_string(label);
  char number[64];
  for (std::size_t j = 0; j < values.size(); ++j) {
    // %.17g keeps enough digits for the double to read back unchanged: label 1 with {0.5, 2} gives
    // "1 0:0.5 1:2".
    std::snprintf(number, sizeof number, " %zu:%.17g", j, values[j]);
    line += number;
  }
  return line + "\n";
}

std::string twoVectorModel(int firstLabel, int secondLabel) {
  return "svm_type c_svc\nkernel_type rbf\ngamma 0.5\nnr_class 2\ntotal_sv 2\nrho 0\nlabel " +
         std::to_string(firstLabel) + " " + std::to_string(secondLabel) + "\nnr_sv 1 1\nSV\n1 0:1 \n-1 0:-1 \n";
}

std::string modelOfClasses(int classes) {
  std::string rho, labels, counts, vectors;
  // libsvm keeps one rho per pair of classes, so 3 classes give 3 zeros.
  for (int pair = 0; pair < classes * (classes - 1) / 2; ++pair) rho += " 0";
  for (int c = 0; c < classes; ++c) {
    labels += " " + std::to_string(c);
    counts += " 1";
    // Each vector has classes-1 coefficients, and class c gets -1 at position c. With 3 classes
    // the lines are "1 1 0:0", "-1 1 0:1" and "1 -1 0:2".
    for (int k = 1; k < classes; ++k) vectors += k == c ? "-1 " : "1 ";
    vectors += "0:" + std::to_string(c) + " \n";
  }
  return "svm_type c_svc\nkernel_type linear\nnr_class " + std::to_string(classes) + "\ntotal_sv " +
         std::to_string(classes) + "\nrho" + rho + "\nlabel" + labels + "\nnr_sv" + counts + "\nSV\n" + vectors;
}

std::string libsvmSavedModel(const std::filesystem::path& file, int type, int kernel, bool probability, int classes) {
  const TrainedLibsvmModel trained(type, kernel, probability, classes);
  // A save returns 0 on success, and then the file is read back; any other result gives "".
  return svm_save_model(file.c_str(), &trained.model()) == 0 ? readFileText(file) : "";
}

std::string unitNormalisation(int features) {
  std::string text = "input mean std\n";
  // Features are numbered from 1, and mean 0 with deviation 1 leaves each value unchanged.
  for (int j = 1; j <= features; ++j) text += std::to_string(j) + " 0 1\n";
  return text;
}

bool writeOut(const std::optional<std::string>& text, const std::filesystem::path& file) {
  if (!text) return false;
  writeFileText(file, *text);
  return true;
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

}  // namespace fixtures
