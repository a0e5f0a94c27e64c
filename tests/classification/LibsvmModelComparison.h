#ifndef LIBSVMMODELCOMPARISON_H
#define LIBSVMMODELCOMPARISON_H

#include <svm.h>

#include <string>
#include <vector>

// Compares a model the program built with the one libsvm's svm_load_model
// read from the same text: every field libsvm's load sets (the kernel's
// parameters only where the kernel uses them, as libsvm sets no other), the
// support vectors laid out in one node array from SV[0], and libsvm's
// answers for points around and away from the clusters TrainedLibsvmModel
// trains on, with features below 25 that such a model never saw, and none
// (label, decision values and, for a model with probabilities, the
// estimates).
class LibsvmModelComparison {
 public:
  // What first differs, as "field: built ..., read ..."; empty when nothing
  // does.
  static std::string firstDifference(const svm_model& built, const svm_model& read);

 private:
  // Node arrays, each ended by index -1.
  static std::vector<std::vector<svm_node>> probes();
  static std::string fieldDifference(const svm_model& built, const svm_model& read);
  static std::string vectorDifference(const svm_model& built, const svm_model& read);
  static std::string answerDifference(const svm_model& built, const svm_model& read);
};

#endif
