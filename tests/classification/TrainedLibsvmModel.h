#ifndef TRAINEDLIBSVMMODEL_H
#define TRAINEDLIBSVMMODEL_H

#include <svm.h>

#include <vector>

// A model that libsvm trains on twelve patterns of `classes` small clusters
// (features 0, 3 and 24). `type` and `kernel` are libsvm's numbers; a
// polynomial kernel is of degree 2, gamma is 0.5 and coef0 1. It keeps the
// patterns for as long as it lives: a trained model's support vectors point
// into them.
class TrainedLibsvmModel {
 public:
  TrainedLibsvmModel(int type, int kernel, bool probability, int classes);
  ~TrainedLibsvmModel();
  TrainedLibsvmModel(const TrainedLibsvmModel&) = delete;
  TrainedLibsvmModel& operator=(const TrainedLibsvmModel&) = delete;

  svm_model& model() const { return *trained; }

 private:
  std::vector<std::vector<svm_node>> rows;
  svm_model* trained = nullptr;
};

#endif
