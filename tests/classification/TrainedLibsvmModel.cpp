/*
 * Trains a libsvm model on twelve generated patterns and keeps their node rows alive for as long
 * as the model, because the support vectors svm_train returns point into those rows. The
 * constructor builds the rows and labels, sets every parameter the test kernels read, and trains;
 * the destructor frees the model, and the rows go only after that.
 */
#include "TrainedLibsvmModel.h"

TrainedLibsvmModel::TrainedLibsvmModel(int type, int kernel, bool probability, int classes) {
  std::vector<double> labels;
  // Labels cycle through 0 to classes-1, so with 3 classes each label gets four patterns; for i =
  // 4 that is label 1 with feature 0 at 1.4, feature 3 at -0.2 and feature 24 at 1, and the {-1,
  // 0} entry ends the row as libsvm expects.
  for (int i = 0; i < 12; ++i) {
    const int label = i % classes;
    rows.push_back({{0, label + 0.1 * i}, {3, -0.05 * i}, {24, 1.0 * label}, {-1, 0}});
    labels.push_back(label);
  }
  std::vector<svm_node*> x;
  // Every row is already pushed, so rows never reallocates again and these data() pointers stay
  // valid; x is only the problem's array of row pointers.
  for (auto& row : rows) x.push_back(row.data());
  svm_problem problem{static_cast<int>(rows.size()), labels.data(), x.data()};
  svm_parameter parameter{};
  parameter.svm_type = type;
  parameter.kernel_type = kernel;
  parameter.degree = 2;
  parameter.gamma = 0.5;
  parameter.coef0 = 1;
  parameter.cache_size = 10;
  parameter.eps = 1e-3;
  parameter.C = 1;
  parameter.nu = 0.5;
  parameter.p = 0.1;
  parameter.shrinking = 1;
  parameter.probability = probability ? 1 : 0;
  // Replaces libsvm's printing with one that drops every message, so training writes nothing to
  // the test output; the setting holds for the whole process.
  svm_set_print_string_function([](const char*) {});
  trained = svm_train(&problem, &parameter);
}

// Only the model is freed here; rows are destroyed after this body, so the model never outlives
// the nodes its support vectors point into.
TrainedLibsvmModel::~TrainedLibsvmModel() { svm_free_and_destroy_model(&trained); }
