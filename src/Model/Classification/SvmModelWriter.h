#ifndef SVMMODELWRITER_H
#define SVMMODELWRITER_H

#include <svm.h>

#include <string>

// Writes a trained model as the text of a libsvm model file, byte for byte
// what svm_save_model writes: the same header lines and number formats
// ("%.17g" for reals, "%.8g" for node values, a space after every number of
// a support vector), in the C locale whatever the process's. libsvm writes
// only to a file it opens by name, which needs a folder of the system's; the
// text in memory needs none, and the caller puts it in place with the
// model's other files. Models of a precomputed kernel, which no classifier
// loads, are written as any other.
class SvmModelWriter {
 public:
  static std::string textOf(const svm_model& model);
};

#endif
