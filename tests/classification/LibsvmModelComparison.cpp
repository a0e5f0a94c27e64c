/*
 * Compares two libsvm models and returns text naming the first difference it finds, or an empty
 * string when none is found. The parameter and header checks run first, then the support vectors
 * node by node, then predictions on a fixed set of probe points. Each later stage runs only when
 * the earlier ones found nothing. Not-a-number matches not-a-number, and every other double must
 * be exactly equal.
 */
#include "LibsvmModelComparison.h"

#include <cmath>
#include <sstream>

namespace {

// Number of one-against-one class pairs: 3 classes give 3, 4 give 6.
int pairCount(const svm_model& model) { return model.nr_class * (model.nr_class - 1) / 2; }

// Equal, or both not a number: a prediction may be one.
bool same(double built, double read) { return built == read || (std::isnan(built) && std::isnan(read)); }

template <typename T>
std::string differs(const char* field, const T& built, const T& read) {
  std::ostringstream text;
  // Seventeen significant digits are enough to tell apart any two distinct doubles in the message.
  text.precision(17);
  text << field << ": built " << built << ", read " << read;
  return text.str();
}

template <typename T>
std::string arrayDifference(const char* field, const T* built, const T* read, int count) {
  // When both arrays are null they count as equal and the loop is skipped.
  if ((built == nullptr) != (read == nullptr)) return std::string(field) + ": present in only one";
  for (int i = 0; built != nullptr && i < count; ++i)
    if (!same(built[i], read[i]))
      return differs((std::string(field) + "[" + std::to_string(i) + "]").c_str(), built[i], read[i]);
  return "";
}

}  // namespace

std::string LibsvmModelComparison::firstDifference(const svm_model& built, const svm_model& read) {
  std::string difference = fieldDifference(built, read);
  if (difference.empty()) difference = vectorDifference(built, read);
  if (difference.empty()) difference = answerDifference(built, read);
  return difference;
}

std::vector<std::vector<svm_node>> LibsvmModelComparison::probes() {
  // The first probe is an empty vector holding only the -1 terminator. Each of the seven values
  // adds two sparse probes with ascending indices, 15 probes in all; v = 0.3 gives {0: 0.3, 3:
  // -0.15, 24: 0.03}.
  std::vector<std::vector<svm_node>> points = {{{-1, 0}}};
  for (double v : {-2.5, -0.7, 0.0, 0.3, 1.05, 1.9, 4.0}) {
    points.push_back({{0, v}, {3, -v / 2}, {24, v * v / 3}, {-1, 0}});
    points.push_back({{1, v}, {3, v}, {10, 1 - v}, {24, 2.0}, {-1, 0}});
  }
  return points;
}

std::string LibsvmModelComparison::fieldDifference(const svm_model& built, const svm_model& read) {
  const svm_parameter &b = built.param, &r = read.param;
  if (b.svm_type != r.svm_type) return differs("svm_type", b.svm_type, r.svm_type);
  if (b.kernel_type != r.kernel_type) return differs("kernel_type", b.kernel_type, r.kernel_type);
  // Kernel parameters are compared only for the kernel types that use them here, so unused fields
  // may differ freely.
  const int kernel = r.kernel_type;
  if (kernel == POLY && b.degree != r.degree) return differs("degree", b.degree, r.degree);
  if (kernel != LINEAR && !same(b.gamma, r.gamma)) return differs("gamma", b.gamma, r.gamma);
  if ((kernel == POLY || kernel == SIGMOID) && !same(b.coef0, r.coef0)) return differs("coef0", b.coef0, r.coef0);
  if (b.nr_weight != r.nr_weight || b.weight_label != r.weight_label || b.weight != r.weight) return "class weights";
  if (built.nr_class != read.nr_class) return differs("nr_class", built.nr_class, read.nr_class);
  if (built.l != read.l) return differs("total_sv", built.l, read.l);
  if (built.free_sv != read.free_sv) return differs("free_sv", built.free_sv, read.free_sv);
  if (built.sv_indices != read.sv_indices) return "sv_indices";
  // Class counts are known to match by now, so taking sizes from the read model is safe for both
  // sides.
  const int pairs = pairCount(read);
  for (std::string difference :
       {arrayDifference("rho", built.rho, read.rho, pairs), arrayDifference("probA", built.probA, read.probA, pairs),
        arrayDifference("probB", built.probB, read.probB, pairs),
        arrayDifference("label", built.label, read.label, read.nr_class),
        arrayDifference("nr_sv", built.nSV, read.nSV, read.nr_class)})
    if (!difference.empty()) return difference;
  // The coefficient table has nr_class - 1 rows of l values each.
  for (int k = 0; k < read.nr_class - 1; ++k) {
    const std::string difference = arrayDifference("sv_coef", built.sv_coef[k], read.sv_coef[k], read.l);
    if (!difference.empty()) return difference;
  }
  return "";
}

std::string LibsvmModelComparison::vectorDifference(const svm_model& built, const svm_model& read) {
  for (int i = 0; i < read.l; ++i) {
    const std::string where = "support vector " + std::to_string(i + 1);
    // Each vector's start is compared as an offset from the first vector's start, so the node
    // layout must match, not only the values.
    if (built.SV[i] - built.SV[0] != read.SV[i] - read.SV[0])
      return differs((where + " starts at node").c_str(), built.SV[i] - built.SV[0], read.SV[i] - read.SV[0]);
    // The index is checked before the terminator test, so a terminator in only one model shows up
    // as an index difference; terminator values are never compared.
    for (const svm_node *b = built.SV[i], *r = read.SV[i];; ++b, ++r) {
      if (b->index != r->index) return differs((where + " index").c_str(), b->index, r->index);
      if (r->index == -1) break;
      if (!same(b->value, r->value)) return differs((where + " value").c_str(), b->value, r->value);
    }
  }
  return "";
}

std::string LibsvmModelComparison::answerDifference(const svm_model& built, const svm_model& read) {
  const std::vector<std::vector<svm_node>> points = probes();
  const bool probabilities = svm_check_probability_model(&read) != 0;
  // Probability models must be present in both or neither; estimates are compared only when the
  // read model has one.
  if ((svm_check_probability_model(&built) != 0) != probabilities) return "probability model";
  for (std::size_t p = 0; p < points.size(); ++p) {
    const std::string where = "probe " + std::to_string(p) + " ";
    const svm_node* point = points[p].data();
    // One slot more than the pair count, so 3 classes give 4 slots; slots the prediction leaves
    // unwritten stay zero on both sides and compare equal.
    std::vector<double> builtValues(pairCount(read) + 1), readValues(pairCount(read) + 1);
    const double builtLabel = svm_predict_values(&built, point, builtValues.data());
    const double readLabel = svm_predict_values(&read, point, readValues.data());
    if (!same(builtLabel, readLabel)) return differs((where + "label").c_str(), builtLabel, readLabel);
    for (std::size_t v = 0; v < readValues.size(); ++v)
      if (!same(builtValues[v], readValues[v]))
        return differs((where + "decision value").c_str(), builtValues[v], readValues[v]);
    if (!probabilities) continue;
    // Probability estimates are one per class, not one per pair.
    std::vector<double> builtEstimates(read.nr_class), readEstimates(read.nr_class);
    const double builtLikeliest = svm_predict_probability(&built, point, builtEstimates.data());
    const double readLikeliest = svm_predict_probability(&read, point, readEstimates.data());
    if (!same(builtLikeliest, readLikeliest))
      return differs((where + "likeliest label").c_str(), builtLikeliest, readLikeliest);
    for (int c = 0; c < read.nr_class; ++c)
      if (!same(builtEstimates[c], readEstimates[c]))
        return differs((where + "estimate").c_str(), builtEstimates[c], readEstimates[c]);
  }
  return "";
}
