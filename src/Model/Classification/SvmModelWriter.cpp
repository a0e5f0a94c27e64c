/*
 * Turns a trained svm_model into libsvm's model text. The header gives the type and kernel names,
 * the kernel parameters that kernel uses, the class and vector counts, and the per-pair and
 * per-class arrays; then come "SV" and one line per support vector. appendReal and appendWhole
 * format numbers with to_chars, so the output does not depend on the locale, and appendLine joins
 * a key with its values.
 */
#include "SvmModelWriter.h"

#include <charconv>
#include <type_traits>

#include "SvmModelText.h"

namespace {

// The digits of printf's "%.<precision>g", which to_chars gives alike in
// every locale.
void appendReal(std::string& text, double value, int precision) {
  // 32 characters hold 17 significant digits plus the sign, the point and an exponent such as
  // "e-308".
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, precision);
  text.append(digits, result.ptr);
}

void appendWhole(std::string& text, int value) {
  // 16 characters hold the longest int, "-2147483648", which is 11.
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, result.ptr);
}

// A header line of `key` and `count` values, each after a space.
template <typename Number>
void appendLine(std::string& text, const char* key, const Number* values, int count) {
  text += key;
  for (int i = 0; i < count; ++i) {
    text += ' ';
    if constexpr (std::is_same_v<Number, int>)
      appendWhole(text, values[i]);
    else
      appendReal(text, values[i], 17);
  }
  text += '\n';
}

}  // namespace

std::string SvmModelWriter::textOf(const svm_model& model) {
  const svm_parameter& param = model.param;
  const int kernel = param.kernel_type;
  std::string text = std::string("svm_type ") + SvmModelText::typeNames[param.svm_type] + "\nkernel_type " +
                     SvmModelText::kernelNames[kernel] + "\n";
  // Only the parameters each kernel uses are written: polynomial gets degree, gamma and coef0; rbf
  // gets gamma; sigmoid gets gamma and coef0; linear gets none.
  if (kernel == POLY) appendLine(text, "degree", &param.degree, 1);
  if (kernel == POLY || kernel == RBF || kernel == SIGMOID) appendLine(text, "gamma", &param.gamma, 1);
  if (kernel == POLY || kernel == SIGMOID) appendLine(text, "coef0", &param.coef0, 1);
  const int classes = model.nr_class;
  // One value per pair of classes, so 3 classes give 3 rho values.
  const int pairs = classes * (classes - 1) / 2;
  appendLine(text, "nr_class", &classes, 1);
  appendLine(text, "total_sv", &model.l, 1);
  appendLine(text, "rho", model.rho, pairs);
  // libsvm leaves out what the model lacks: labels and counts of a
  // regression, probabilities of a model trained without them.
  if (model.label != nullptr) appendLine(text, "label", model.label, classes);
  if (model.probA != nullptr) appendLine(text, "probA", model.probA, pairs);
  if (model.probB != nullptr) appendLine(text, "probB", model.probB, pairs);
  if (model.nSV != nullptr) appendLine(text, "nr_sv", model.nSV, classes);
  text += "SV\n";
  for (int i = 0; i < model.l; ++i) {
    for (int k = 0; k < classes - 1; ++k) {
      // sv_coef holds one row per coefficient, so vector i's k-th coefficient is sv_coef[k][i].
      appendReal(text, model.sv_coef[k][i], 17);
      text += ' ';
    }
    // A support vector's nodes end at the node with index -1, which is not written.
    for (const svm_node* node = model.SV[i]; node->index != -1; ++node) {
      appendWhole(text, node->index);
      text += ':';
      appendReal(text, node->value, 8);
      text += ' ';
    }
    text += '\n';
  }
  return text;
}
