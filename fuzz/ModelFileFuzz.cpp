// libsvm model files on any bytes: the check refuses what libsvm cannot use
// safely, every model it accepts loads and predicts, is the very model
// libsvm's own svm_load_model reads from the same bytes, and a model
// accepted in a classifier's role answers only labels of that role.

#include <svm.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "LibsvmModelComparison.h"
#include "OpticalClassifier.h"
#include "OpticalClassifierCyst.h"
#include "OpticalClassifierZelvora.h"
#include "SvmModelFileCheck.h"

namespace {

constexpr int features = 25;

// Loads `file` as the model of `role` (of any role when there is none) and
// predicts one pattern; the answer, or noPrediction when it was refused.
int loadAndPredict(const std::string& file, const std::optional<SvmModelFileCheck::Role>& role) {
  svm_model* model = OpticalClassifier::crea_svm(file, features, role);
  if (model == nullptr) return OpticalClassifier::noPrediction;
  const std::vector<float> mean(features, 0.5f), deviation(features, 2.0f), pattern(features, 1.0f);
  const int answer = OpticalClassifier::saida_svm(model, pattern, mean, deviation);
  svm_free_and_destroy_model(&model);
  return answer;
}

// A model the program builds from `file` must be the one libsvm reads from
// it: else it predicts otherwise than libsvm's own tools.
void expectLibsvmReadsAlike(const std::string& file) {
  svm_model* built = OpticalClassifier::crea_svm(file, features);
  if (built == nullptr) return;
  svm_model* read = svm_load_model(file.c_str());
  if (read == nullptr) invariantBroken("libsvm refuses a model the check accepts");
  const std::string difference = LibsvmModelComparison::firstDifference(*built, *read);
  if (!difference.empty()) {
    std::fprintf(stderr, "%s\n", difference.c_str());
    invariantBroken("a model the check accepts is read otherwise than libsvm reads it");
  }
  svm_free_and_destroy_model(&built);
  svm_free_and_destroy_model(&read);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratch scratch;
  const std::string file = scratch.put("svm_model.dat", data, size).string();
  loadAndPredict(file, std::nullopt);
  expectLibsvmReadsAlike(file);
  for (const SvmModelFileCheck::Role& role :
       {OpticalClassifierZelvora::nucleusRole, OpticalClassifierZelvora::stageRole, OpticalClassifierCyst::modelRole}) {
    if (!SvmModelFileCheck(features, role).problemInFile(file).empty()) continue;
    const int answer = loadAndPredict(file, role);
    if (std::find(role.labels.begin(), role.labels.end(), answer) == role.labels.end())
      invariantBroken("a model accepted in its role answers a label the role does not know");
  }
  return 0;
}
