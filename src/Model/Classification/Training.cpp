/*
 * Trains an RBF C-SVC with a grid search over C and gamma. trainingProblem clears earlier results,
 * settles the labels and checks the input. It then builds one normalised problem per fold from
 * three parts of each class, and tunningParametersValidation scores every (C, gamma) point in
 * parallel by mean Cohen's kappa on each fold's held-out part. Next, every pattern is normalised
 * with its own mean and deviation and the final model is trained with the best point. The fold
 * problems and the per-fold mean and desv are written before the workers start and only read by
 * them. meanDesvText and modelText give file text only after a successful training.
 */
#include "Training.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <locale>
#include <mutex>
#include <sstream>

#include "SvmModelWriter.h"
#include "ThreadTeam.h"
#include "img_parallel.h"

namespace {

// libsvm prints its progress through one process-wide hook; set it once,
// before any training thread can read it.
void silenceLibsvm() {
  // call_once sets the hook exactly once, even when several Training objects are built at the same
  // time.
  static std::once_flag once;
  std::call_once(once, [] { svm_set_print_string_function([](const char*) {}); });
}

// What is not set stays 0: coef0, no class weights, no probability model.
svm_parameter defaultParameters() {
  // Value-initialisation zeroes every field, including the weight pointers and probability.
  svm_parameter p{};
  p.svm_type = C_SVC;
  p.kernel_type = RBF;
  p.degree = 3;
  p.cache_size = 50;
  p.eps = 0.001;
  p.nu = 0.5;
  p.p = 0.1;
  p.shrinking = 1;
  return p;
}

}  // namespace

Training::Training(std::vector<float> cValues)
    : param(defaultParameters()),
      cGrid(std::move(cValues)),
      threads(static_cast<unsigned>(imaging_usable_cpus())) {
  silenceLibsvm();
}

Training::~Training() { clearDates(); }

void Training::setLabels(std::vector<int> classLabels) { requestedLabels = std::move(classLabels); }

// Zero is raised to one, so the grid search always has a worker.
void Training::setThreads(unsigned count) { threads = std::max(1u, count); }

std::vector<float> Training::getGamma() {
  // Sixteen values, each roughly half the one before, from 1 down to about 3e-5.
  return {1,        0.5f,     0.25f,    0.125f,   0.0625f,  0.03125f, 0.01562f, 0.00781f,
          0.00391f, 0.00195f, 0.00098f, 0.00049f, 0.00024f, 0.00012f, 0.00006f, 0.00003f};
}

void Training::clearDates() {
  // Frees the final model before probfinal is cleared, since libsvm's trained model points into
  // its problem's nodes.
  if (svm != nullptr) svm_free_and_destroy_model(&svm);
  // Emptying mean and desv matters: fillTrainingPatternsSvm appends one entry per fold, so
  // mean[fold] lines up with fold only when they start empty.
  mean.clear();
  desv.clear();
  for (SvmProblem& fold : problem) fold.clear();
  probfinal.clear();
  meanfinal.clear();
  desvfinal.clear();
  trained = false;
}

bool Training::consistentInput(const Patterns& patterns, const std::vector<std::vector<int>>& index, int nfeatures,
                               const std::vector<int>& npatterns) {
  // There must be at least two classes, with one bounds vector and one count per class.
  if (nfeatures <= 0 || patterns.size() < 2 || index.size() != patterns.size() ||
      npatterns.size() != patterns.size())
    return false;
  for (std::size_t c = 0; c < patterns.size(); ++c) {
    const std::vector<int>& bounds = index[c];
    // Each class needs folds + 1 non-decreasing bounds from 0 to npatterns[c], such as {0, 25, 50,
    // 75, 100} for four parts of 100 patterns, and no more patterns than it holds.
    if (bounds.size() != folds + 1 || bounds.front() != 0 || bounds.back() != npatterns[c] ||
        npatterns[c] > static_cast<int>(patterns[c].size()) || !std::is_sorted(bounds.begin(), bounds.end()))
      return false;
    // Only the patterns that will be used are checked, and each needs at least nfeatures values.
    for (int i = 0; i < npatterns[c]; ++i)
      if (static_cast<int>(patterns[c][i].size()) < nfeatures) return false;
  }
  return true;
}

bool Training::trainingProblem(const Patterns& patterns, const std::vector<std::vector<int>>& index, int nfeatures,
                               const std::vector<int>& npatterns) {
  clearDates();
  // Without requested labels, class c gets label c.
  labels = requestedLabels;
  if (labels.empty())
    for (std::size_t c = 0; c < patterns.size(); ++c) labels.push_back(static_cast<int>(c));
  if (!consistentInput(patterns, index, nfeatures, npatterns) || labels.size() != patterns.size()) {
    std::cout << "Training::trainingProblem(): inconsistent patterns, quarters or labels" << std::endl;
    return false;
  }

  std::cout << "Training::addTrainingClass() " << std::endl;
  // Folds are filled in order, so each appended mean and desv lands at its fold's index.
  for (int fold = 0; fold < folds; ++fold) fillTrainingPatternsSvm(patterns, index, fold, nfeatures);
  if (!tunningParametersValidation(patterns, index, nfeatures)) return false;

  fillTrainingPatternsSvmFinal(patterns, nfeatures, npatterns);
  param.C = bestC;
  param.gamma = bestGamma;
  // svm_check_parameter returns null when the problem and parameters are acceptable, and a message
  // otherwise.
  if (const char* error = svm_check_parameter(&probfinal.view(), &param)) {
    std::cout << "Training::trainingProblem(): " << error << std::endl;
    return false;
  }
  svm = svm_train(&probfinal.view(), &param);
  trained = true;
  return true;
}

std::vector<Training::LabelledPattern> Training::quarterPatterns(const Patterns& patterns,
                                                                 const std::vector<std::vector<int>>& index,
                                                                 const std::vector<int>& quarters) {
  std::vector<LabelledPattern> rows;
  for (std::size_t c = 0; c < patterns.size(); ++c)
    for (int q : quarters)
      for (int i = index[c][q]; i < index[c][q + 1]; ++i) rows.push_back({static_cast<int>(c), &patterns[c][i]});
  return rows;
}

void Training::meanAndDeviation(const std::vector<LabelledPattern>& rows, int nfeatures, std::vector<double>& m,
                                std::vector<double>& d) {
  m.assign(nfeatures, 0.0);
  d.assign(nfeatures, 0.0);
  if (rows.empty()) return;
  // The deviation divides by n, not n - 1; the values 1 and 3 give mean 2 and deviation 1.
  const double n = static_cast<double>(rows.size());
  for (int j = 0; j < nfeatures; ++j) {
    double sum = 0;
    for (const LabelledPattern& row : rows) sum += (*row.values)[j];
    m[j] = sum / n;
    double squares = 0;
    for (const LabelledPattern& row : rows) {
      const double difference = (*row.values)[j] - m[j];
      squares += difference * difference;
    }
    d[j] = std::sqrt(squares / n);
  }
}

// A feature without spread keeps its raw value, as the classifier's
// prediction does.
std::vector<double> Training::normalise(const std::vector<float>& values, int nfeatures,
                                        const std::vector<double>& m, const std::vector<double>& d) {
  std::vector<double> normalised(nfeatures);
  for (int j = 0; j < nfeatures; ++j) normalised[j] = d[j] != 0 ? (values[j] - m[j]) / d[j] : values[j];
  return normalised;
}

void Training::fillTrainingPatternsSvm(const Patterns& patterns, const std::vector<std::vector<int>>& index,
                                       int fold, int nfeatures) {
  const std::vector<LabelledPattern> rows =
      quarterPatterns(patterns, index, {fold, (fold + 1) % folds, (fold + 2) % folds});
  mean.emplace_back();
  desv.emplace_back();
  meanAndDeviation(rows, nfeatures, mean.back(), desv.back());
  std::cout << "Training::fillTrainingPatternsSvm(): Fold: " << fold << " trainpatterns: " << rows.size()
            << std::endl;
  for (const LabelledPattern& row : rows)
    problem[fold].add(labels[row.classIndex], normalise(*row.values, nfeatures, mean.back(), desv.back()));
}

bool Training::tunningParametersValidation(const Patterns& patterns, const std::vector<std::vector<int>>& index,
                                           int nfeatures) {
  const std::vector<float> gammaGrid = getGamma();
  const std::size_t points = cGrid.size() * gammaGrid.size();
  std::vector<float> kappas(points);

  // Grid points are independent; each worker takes the next one. The best is
  // then chosen in grid order, so the result does not depend on the threads.
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // Each fetch of next hands out a distinct index, so every grid point is scored exactly once.
    for (std::size_t i = next++; i < points; i = next++)
      kappas[i] = crossValidationKappa(cGrid[i / gammaGrid.size()], gammaGrid[i % gammaGrid.size()], patterns,
                                       index, nfeatures);
  };
  // No more threads are started than there are grid points.
  ThreadTeam::run(static_cast<unsigned>(std::min<std::size_t>(threads, points)), work);

  bestC = bestGamma = 0;
  // A NaN kappa never compares greater than bestKappa, so a grid where no point scores leaves
  // scored false.
  bestKappa = -100;
  bool scored = false;
  for (std::size_t i = 0; i < points; ++i) {
    const float c = cGrid[i / gammaGrid.size()];
    const float gamma = gammaGrid[i % gammaGrid.size()];
    std::cout << "Training::tunningParametersValidation() C= " << c << " gamma: " << gamma
              << " Kappa: " << kappas[i] << std::endl;
    // Strictly greater: among equal scores the first in grid order stays, and
    // a point that scores no number never wins.
    if (kappas[i] > bestKappa) {
      bestKappa = kappas[i];
      bestC = c;
      bestGamma = gamma;
      scored = true;
    }
  }
  std::cout << "Training::tunningParametersValidation() Best kappa: " << bestKappa << " C: " << bestC
            << " Gamma: " << bestGamma << std::endl;
  if (!scored) std::cout << "Training::tunningParametersValidation(): no grid point scores" << std::endl;
  return scored;
}

float Training::crossValidationKappa(float c, float gamma, const Patterns& patterns,
                                     const std::vector<std::vector<int>>& index, int nfeatures) const {
  svm_parameter point = param;
  point.C = c;
  point.gamma = gamma;
  // Parameters libsvm refuses, such as a C of zero or below, score NaN, so that point cannot be
  // chosen.
  if (svm_check_parameter(&problem[0].view(), &point) != nullptr) return std::numeric_limits<float>::quiet_NaN();
  float sum = 0;
  for (int fold = 0; fold < folds; ++fold) {
    svm_model* model = svm_train(&problem[fold].view(), &point);
    // Each fold's model is validated on that fold's held-out part, normalised with that fold's
    // statistics.
    sum += static_cast<float>(validationSvm(model, patterns, index, fold, nfeatures));
    svm_free_and_destroy_model(&model);
  }
  return sum / folds;
}

double Training::validationSvm(const svm_model* model, const Patterns& patterns,
                               const std::vector<std::vector<int>>& index, int fold, int nfeatures) const {
  const std::size_t classes = patterns.size();
  std::vector<std::vector<int>> confusion(classes, std::vector<int>(classes, 0));
  std::vector<svm_node> nodes(nfeatures + 1);
  for (const LabelledPattern& row : quarterPatterns(patterns, index, {(fold + 3) % folds})) {
    const std::vector<double> values = normalise(*row.values, nfeatures, mean[fold], desv[fold]);
    for (int j = 0; j < nfeatures; ++j) nodes[j] = {j, values[j]};
    nodes[nfeatures] = {-1, 0.0};
    // The predicted label is mapped back to a class index; a label outside labels gives -1 and is
    // not counted.
    const int predicted = classOfLabel(static_cast<int>(svm_predict(model, nodes.data())));
    if (predicted >= 0) ++confusion[row.classIndex][predicted];
  }
  return cohenKappa(confusion);
}

int Training::classOfLabel(int label) const {
  const auto found = std::find(labels.begin(), labels.end(), label);
  return found == labels.end() ? -1 : static_cast<int>(found - labels.begin());
}

double Training::cohenKappa(const std::vector<std::vector<int>>& confusion) {
  const std::size_t classes = confusion.size();
  float agreement = 0, total = 0;
  std::vector<float> rowSums(classes, 0), columnSums(classes, 0);
  for (std::size_t i = 0; i < classes; ++i)
    for (std::size_t j = 0; j < classes; ++j) {
      const float count = static_cast<float>(confusion[i][j]);
      total += count;
      rowSums[i] += count;
      columnSums[j] += count;
      if (i == j) agreement += count;
    }
  float chance = 0;
  // chance is the agreement expected from the row and column totals. For {{40, 10}, {5, 45}}:
  // total is 100, agreement 85, and chance 50*45/100 + 50*55/100 = 50, so kappa is (85 - 50) * 100
  // / (100 - 50) = 70. An empty matrix gives NaN.
  for (std::size_t i = 0; i < classes; ++i) chance += rowSums[i] * columnSums[i] / total;
  return (static_cast<double>(agreement) - chance) * 100 / (static_cast<double>(total) - chance);
}

void Training::fillTrainingPatternsSvmFinal(const Patterns& patterns, int nfeatures,
                                            const std::vector<int>& npatterns) {
  std::vector<LabelledPattern> rows;
  for (std::size_t c = 0; c < patterns.size(); ++c)
    for (int i = 0; i < npatterns[c]; ++i) rows.push_back({static_cast<int>(c), &patterns[c][i]});
  // These statistics are the ones meanDesvText writes, paired with the final model.
  meanAndDeviation(rows, nfeatures, meanfinal, desvfinal);
  for (const LabelledPattern& row : rows)
    probfinal.add(labels[row.classIndex], normalise(*row.values, nfeatures, meanfinal, desvfinal));
  for (std::size_t c = 0; c < patterns.size(); ++c)
    std::cout << "Training::fillTrainingPatternsSvmFinal() patterns: " << npatterns[c] << "  clase " << c
              << std::endl;
}

std::optional<std::string> Training::meanDesvText() const {
  // Nothing is returned until trainingProblem has succeeded.
  if (!trained) return std::nullopt;
  std::ostringstream out;
  // The file is read back with a point as decimal separator, whatever the
  // user's locale.
  out.imbue(std::locale::classic());
  out << "input mean std\n";
  // Features are numbered from 1, and values use the stream's default six significant digits.
  for (std::size_t j = 0; j < meanfinal.size(); ++j) out << j + 1 << ' ' << meanfinal[j] << ' ' << desvfinal[j] << '\n';
  return out.str();
}

std::optional<std::string> Training::modelText() const {
  if (!trained) return std::nullopt;
  // trained is set only right after svm_train, so svm is set whenever this line is reached.
  return SvmModelWriter::textOf(*svm);
}
