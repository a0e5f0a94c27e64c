// A trained model is written as text in memory, not by libsvm to a file: the
// text must be byte for byte the one libsvm's own save writes, whatever the
// user's locale.

#include <gtest/gtest.h>
#include <svm.h>

#include <filesystem>
#include <limits>
#include <string>

#include "FileText.h"
#include "GermanLocale.h"
#include "SvmModelWriter.h"
#include "TemporaryHome.h"
#include "TrainedLibsvmModel.h"

namespace fs = std::filesystem;

namespace {

// Numbers whose printing differs between formats: a negative zero, the
// smallest subnormal, ones that need an exponent, one of more digits than
// "%.8g" keeps, and one that rounds up to the next power of ten.
void giveEdgeNumbers(svm_model& model) {
  const double values[] = {-0.0, std::numeric_limits<double>::denorm_min(), 1.5e-7, 123456789.0, 1e300,
                           0.1, 99999999.5};
  int k = 0;
  for (double value : values) {
    svm_node* node = model.SV[k % model.l] + k % 3;
    node->value = value;
    model.sv_coef[0][k % model.l] = -value;
    ++k;
  }
  model.rho[0] = 1.0 / 3;
  model.param.gamma = 0.5e-300;
}

TEST(ModelWrite, TheTextIsTheOneLibsvmSaves) {
  TemporaryHome temp;
  const GermanLocale german;
  const std::pair<int, const char*> types[] = {{C_SVC, "C-SVC"}, {NU_SVC, "nu-SVC"}};
  const std::pair<int, const char*> kernels[] = {{LINEAR, "linear"}, {POLY, "polynomial"}, {RBF, "rbf"},
                                                 {SIGMOID, "sigmoid"}};
  const fs::path file = temp.work() / "saved.dat";
  const auto expectSavedAlike = [&](const svm_model& model) {
    ASSERT_EQ(svm_save_model(file.c_str(), &model), 0);
    EXPECT_EQ(SvmModelWriter::textOf(model), readFileText(file));
  };
  for (const auto& [type, typeName] : types)
    for (const auto& [kernel, kernelName] : kernels)
      for (int classes : {2, 3, 4})
        for (bool probability : {false, true}) {
          SCOPED_TRACE(std::string(typeName) + ", " + kernelName + ", " + std::to_string(classes) + " classes" +
                       (probability ? ", with probabilities" : ""));
          expectSavedAlike(TrainedLibsvmModel(type, kernel, probability, classes).model());
        }
  const struct {
    const char* what;
    int type, kernel;
    bool probability;
  } others[] = {{"one-class", ONE_CLASS, RBF, false},
                {"epsilon-SVR", EPSILON_SVR, POLY, true},
                {"nu-SVR", NU_SVR, SIGMOID, false}};
  for (const auto& other : others) {
    SCOPED_TRACE(other.what);
    expectSavedAlike(TrainedLibsvmModel(other.type, other.kernel, other.probability, 2).model());
  }
  SCOPED_TRACE("edge numbers");
  const TrainedLibsvmModel edges(C_SVC, RBF, false, 2);
  giveEdgeNumbers(edges.model());
  expectSavedAlike(edges.model());
}

}  // namespace
