// A checked model is built in memory, not read by libsvm from a file: the
// model built must be the one libsvm's own load builds from the same text,
// field by field and in every answer, whatever the user's locale.

#include <gtest/gtest.h>
#include <svm.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ClassificationFixtures.h"
#include "FileText.h"
#include "GermanLocale.h"
#include "LibsvmModelComparison.h"
#include "OpticalClassifier.h"
#include "TemporaryHome.h"

namespace fs = std::filesystem;

namespace {

// Builds 32 models, C-SVC and nu-SVC with each of four kernels, two or three classes, with and
// without probabilities, then adds one-class, the two regressions and a CRLF copy, and checks each
// against libsvm's load.
TEST(ModelLoad, TheModelBuiltInMemoryIsTheOneLibsvmLoadsFromTheFile) {
  TemporaryHome temp;
  struct Model {
    std::string what;
    std::string text;
  };
  std::vector<Model> models;
  const std::pair<int, const char*> types[] = {{C_SVC, "C-SVC"}, {NU_SVC, "nu-SVC"}};
  const std::pair<int, const char*> kernels[] = {{LINEAR, "linear"}, {POLY, "polynomial"}, {RBF, "rbf"},
                                                 {SIGMOID, "sigmoid"}};
  for (const auto& [type, typeName] : types)
    for (const auto& [kernel, kernelName] : kernels)
      for (int classes : {2, 3})
        for (bool probability : {false, true})
          models.push_back({std::string(typeName) + ", " + kernelName + ", " + std::to_string(classes) +
                                " classes" + (probability ? ", with probabilities" : ""),
                            fixtures::libsvmSavedModel(temp.work() / "saved.dat", type, kernel, probability, classes)});
  // Every model is saved to the same saved.dat; its text is kept in the vector, so overwriting the
  // file loses nothing.
  models.push_back({"one-class", fixtures::libsvmSavedModel(temp.work() / "saved.dat", ONE_CLASS, RBF, false, 1)});
  models.push_back(
      {"epsilon-SVR", fixtures::libsvmSavedModel(temp.work() / "saved.dat", EPSILON_SVR, POLY, true, 2)});
  models.push_back({"nu-SVR", fixtures::libsvmSavedModel(temp.work() / "saved.dat", NU_SVR, SIGMOID, false, 2)});
  std::string crlf;
  // The front model is C-SVC, linear, two classes and no probabilities; every line feed becomes
  // carriage return plus line feed.
  for (char c : models.front().text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  models.push_back({"C-SVC with line ends of carriage return and line feed", crlf});

  const fs::path file = temp.work() / "svm_model.dat";
  // Held for the whole loop, so both the in-memory build and svm_load_model read every number
  // under the locale GermanLocale sets.
  const GermanLocale german;
  for (const Model& model : models) {
    SCOPED_TRACE(model.what);
    ASSERT_FALSE(model.text.empty());
    writeFileText(file, model.text);
    // Called with only the path, so no feature count or role limits which of these models it
    // takes.
    svm_model* built = OpticalClassifier::crea_svm(file.string());
    svm_model* read = svm_load_model(file.c_str());
    ASSERT_NE(read, nullptr);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(LibsvmModelComparison::firstDifference(*built, *read), "");
    svm_free_and_destroy_model(&built);
    svm_free_and_destroy_model(&read);
  }
}

}  // namespace
