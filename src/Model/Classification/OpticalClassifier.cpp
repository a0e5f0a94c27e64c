/*
 * Reads, checks and applies the classifier's files, and trains and saves new ones. Loading goes
 * through readFolder, which repeats each pass under a FolderLock until no save disturbed it, and
 * folderReadable, which refuses when the lock does not permit or a replacement record is
 * unfinished or unusable; only the first refusal sentence of a pass is kept. A model file is read
 * into memory once, checked, and built from that same text; the means and deviations of a
 * normalisation file standardise each pattern in saida_svm before the prediction. trainAndSave
 * filters, shuffles and caps the patterns, trains through Training and writes the model and
 * normalisation texts as one file group.
 */
#include "OpticalClassifier.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <locale>
#include <new>
#include <numeric>
#include <random>
#include <sstream>
#include <utility>

#include "ClassifierFileRead.h"
#include "FileGroupReplacement.h"
#include "FolderLock.h"
#include "ReplacementJournal.h"
#include "SvmModelLoader.h"
#include "Training.h"

namespace {

// True when the pattern has at least nfeatures values and the first nfeatures are all finite;
// values past nfeatures are not looked at, so with nfeatures 3 the pattern {1, 2, 3, NaN} is
// usable.
bool usable(const std::vector<float>& pattern, int nfeatures) {
  return static_cast<int>(pattern.size()) >= nfeatures &&
         std::all_of(pattern.begin(), pattern.begin() + nfeatures, [](float v) { return std::isfinite(v); });
}

// The trace names of the class counts of the nucleus and stage trainings.
std::vector<std::string> classTraceNames(std::size_t classes) {
  // Two and three classes have fixed names; any other count is numbered, so four classes print
  // "P0: ", " P1: ", " P2: ", " P3: ".
  if (classes == 2) return {"Pcn: ", " Psn: "};
  if (classes == 3) return {"Pvit: ", " Pac: ", " Phid: "};
  std::vector<std::string> names;
  for (std::size_t c = 0; c < classes; ++c) names.push_back((c ? " P" : "P") + std::to_string(c) + ": ");
  return names;
}

// The (index, mean, deviation) triples of a normalisation text after its
// header line, up to the first value that is not a number.
void appendTriples(const std::string& text, std::vector<float>& means, std::vector<float>& deviations) {
  std::istringstream in(text);
  // The classic locale makes the decimal point a dot whatever the global locale is.
  in.imbue(std::locale::classic());
  in.ignore(255, '\n');
  int feature;
  float mean, deviation;
  // The feature index is read and discarded: values are appended in file order, after whatever the
  // vectors already hold, and the first failed extraction ends the list with the triples read so
  // far.
  while (in >> feature >> mean >> deviation) {
    means.push_back(mean);
    deviations.push_back(deviation);
  }
}

}  // namespace

OpticalClassifier::OpticalClassifier(std::string image, int method) : image(std::move(image)), method(method) {}

std::string OpticalClassifier::le_media_desv(const std::string& file, std::vector<float>& m,
                                             std::vector<float>& desv) {
  // Returns the refusal text, empty on success; running out of memory becomes
  // ClassifierFileRead::outOfMemory instead of an exception.
  std::string why;
  try {
    const ClassifierFileRead contents(file);
    why = contents.refusal();
    if (why.empty()) appendTriples(contents.text(), m, desv);
  } catch (const std::bad_alloc&) {
    why = ClassifierFileRead::outOfMemory;
  }
  if (!why.empty()) std::cerr << "Exception reading file " << file << " : " << why << std::endl;
  return why;
}

svm_model* OpticalClassifier::crea_svm(const std::string& svmfile, int featureCount,
                                       std::optional<SvmModelFileCheck::Role> role, std::string* refusal) {
  std::string why;
  svm_model* model = nullptr;
  try {
    const ClassifierFileRead contents(svmfile);
    why = contents.refusal();
    if (why.empty()) {
      // libsvm trusts the models it predicts with, so the text is checked first.
      const std::string problem = SvmModelFileCheck(featureCount, std::move(role)).problemIn(contents.text());
      if (!problem.empty()) why = "it is not a readable model (" + problem + ")";
    }
    // The model is built from the checked text in memory, never from the
    // file again: a file swapped after the check would be read unchecked.
    if (why.empty()) model = SvmModelLoader::load(contents.text(), why);
  } catch (const std::bad_alloc&) {
    why = ClassifierFileRead::outOfMemory;
  }
  // `refusal` is written only on failure; after a successful load it keeps what it held.
  if (model == nullptr) {
    std::cerr << "Exception opening file " << svmfile << " : " << why << std::endl;
    if (refusal != nullptr) *refusal = why;
  }
  return model;
}

int OpticalClassifier::saida_svm(const svm_model* svm, const std::vector<float>& x, const std::vector<float>& media,
                                 const std::vector<float>& desv) {
  // The feature count comes from the means; extra values in x are ignored. A feature whose
  // deviation is zero or NaN passes raw, otherwise x 5, mean 3, deviation 2 gives 1. Node n is the
  // -1 end marker libsvm needs.
  const std::size_t n = media.size();
  if (svm == nullptr || x.size() < n || desv.size() < n) return noPrediction;
  std::vector<svm_node> nodes(n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    const bool spread = desv[i] != 0 && !std::isnan(desv[i]);
    const float value = spread ? (x[i] - media[i]) / desv[i] : x[i];
    nodes[i] = {static_cast<int>(i), value};
  }
  nodes[n] = {-1, 0.0};
  // A classification model answers one of its int labels; a model of
  // another kind can answer any number, which names no class.
  const double label = svm_predict(svm, nodes.data());
  // A prediction of 2.0 gives 2; 2.5 or a value beyond int gives noPrediction.
  const bool intLabel = label >= std::numeric_limits<int>::min() && label <= std::numeric_limits<int>::max() &&
                        label == std::trunc(label);
  return intLabel ? static_cast<int>(label) : noPrediction;
}

// Above 1000 patterns in all, each count is scaled by 1000/total and floored, so the sum may end
// below 1000: {700, 700, 700} divides by 2.1 into {333, 333, 333}, 999 in all.
std::vector<int> OpticalClassifier::numberPatternsFinal(std::vector<int> counts) const {
  const int total = std::accumulate(counts.begin(), counts.end(), 0);
  if (total <= 1000) return counts;
  for (int& count : counts) count = static_cast<int>(std::floor(count / (total / 1000.0)));
  return counts;
}

// Quarter boundaries, the last quarter taking the remainder: 10 patterns give {0, 2, 4, 6, 10}.
std::vector<int> OpticalClassifier::computeIndex25Percentage(int np) {
  const int s = np / 4;
  return {0, s, 2 * s, 3 * s, np};
}

// "svm_nucleus" gives "med_desv_nucleus"; a name without the prefix, such as "model", gives
// "med_desv_model".
std::string OpticalClassifier::normalisationFileFor(const std::string& modelFile) {
  const std::string prefix = "svm_";
  const bool prefixed = modelFile.compare(0, prefix.size(), prefix) == 0;
  return "med_desv_" + (prefixed ? modelFile.substr(prefix.size()) : modelFile);
}

std::vector<std::string> OpticalClassifier::normalisationFilesWith(const std::string& modelFile) const {
  // The same normalisation text is saved under the model's own name and under the shared name.
  return {normalisationFileFor(modelFile), sharedNormalisationFile};
}

// Trains nothing and reports failure.
bool OpticalClassifier::trainClassifier2(const std::string&, const std::string&, std::vector<std::vector<float>>,
                                         std::vector<std::vector<float>>, int, std::array<int, 2>) {
  return false;
}

// Trains nothing and reports failure.
bool OpticalClassifier::trainClassifier3(const std::string&, const std::string&, std::vector<std::vector<float>>,
                                         std::vector<std::vector<float>>, std::vector<std::vector<float>>, int) {
  return false;
}

// Predicts nothing: an empty list.
std::vector<int> OpticalClassifier::applyClassifiersPattern(const std::vector<float>&) { return {}; }

std::string OpticalClassifier::fileRefusal(const std::string& file, const std::string& why) {
  return "The classifier file " + file + " cannot be read: " + why;
}

bool OpticalClassifier::refuseLoading(const std::string& sentence, RefusalKind kind) {
  // Keeps only the first refusal of a pass. Always returns false, so callers can return it
  // directly or chain it after a test with ||.
  if (!refusal.empty()) return false;
  refusal = sentence;
  refusalKind = kind;
  return false;
}

bool OpticalClassifier::readFolder(const std::string& folder, const std::string& subject, const std::string& saveAgain,
                                   const std::function<bool()>& read) {
  std::vector<std::string> watched = folderFiles();
  // The replacement record is watched with the classifier files, so a save that starts during the
  // read is noticed.
  watched.emplace_back(ReplacementJournal::fileName);
  // Each pass clears the previous refusal first; read runs only when the folder is readable, and
  // only an undisturbed pass ends the loop.
  for (;;) {
    forgetRefusal();
    const FolderLock lock(folder, watched);
    unlockedFolder = lock.unlockedNotice();
    const bool done = folderReadable(lock, folder, subject, saveAgain) && read();
    if (lock.readUndisturbed()) return done;
    std::cout << "A save began in " << folder << " while it was read without a lock; it is read again" << std::endl;
  }
}

bool OpticalClassifier::folderReadable(const FolderLock& lock, const std::string& folder, const std::string& subject,
                                       const std::string& saveAgain) {
  const std::string refused = subject + " cannot be loaded: ";
  // An absent folder is not refused here. For a lock that does not permit, the kind is chosen in
  // the order folder in use, unusable lock file, then file.
  if (!lock.permits() && !lock.absent()) {
    const RefusalKind kind = lock.inUse()              ? RefusalKind::folderInUse
                             : lock.lockFileUnusable() ? RefusalKind::lockFileUnusable
                                                       : RefusalKind::file;
    return refuseLoading(refused + lock.refusal(), kind);
  }
  // Without the lock, saves that were stopped are looked into rather than the record being
  // recovered.
  if (lock.unlocked()) return stoppedSavesUndone(folder, subject, saveAgain);
  // A record found without the lock may be of a save under way: it is
  // neither followed nor removed.
  if (lock.saveMayBeUnderWay()) return noSaveRecorded(folder, subject, saveAgain);
  ReplacementJournal journal(folder);
  // A non-empty text from recover is the refusal; an empty one lets loading go on.
  const std::string unfinished = journal.recover(folderFiles());
  if (journal.recordUnusable()) {
    // The remedy is offered only when the record can be discarded.
    const std::string remedy =
        journal.recordDiscardable() ? unusableRecordRemedy(saveAgain, journal.recordOverSwitch()) : "";
    return refuseLoading(refused + unfinished + remedy, RefusalKind::recordUnusable);
  }
  return unfinished.empty() || refuseLoading(refused + unfinished);
}

bool OpticalClassifier::noSaveRecorded(const std::string& folder, const std::string& subject,
                                       const std::string& saveAgain) {
  const ReplacementJournal journal(folder);
  // Readable when no record may be there; otherwise the folder is treated as in use.
  return !journal.mayBeThere() ||
         refuseLoading(subject + " cannot be loaded: a save of the files of " + journal.folder() +
                           " may be under way or was stopped (" + journal.path() + " records it)" +
                           journal.leftAsItIs(saveAgain),
                       RefusalKind::folderInUse);
}

std::string OpticalClassifier::unusableRecordRemedy(const std::string& saveAgain, bool overSwitch) {
  if (!overSwitch) return "; " + saveAgain + " replaces it, touching none of the files it names";
  return "; the classifier files may come from two trainings, as the save it records may have stopped while "
         "replacing them: " +
         saveAgain + " replaces them all, and removes the record and the copies that save left";
}

bool OpticalClassifier::stoppedSavesUndone(const std::string& folder, const std::string& subject,
                                           const std::string& saveAgain) {
  using State = ReplacementJournal::StoppedSave::State;
  ReplacementJournal journal(folder);
  const ReplacementJournal::StoppedSave found = journal.recoverStopped(folderFiles(), ReplacementJournal::Use::load);
  if (!found.discardNotice.empty()) std::cout << found.discardNotice << std::endl;
  const std::string refused = subject + " cannot be loaded: " + found.refusal;
  // none passes; a save that may be under way or a read-only folder refuses as in use; an unusable
  // record refuses with the remedy for a save stopped mid-replacement; failed falls through to a
  // kind taken from the record.
  switch (found.state) {
    case State::none:
      return true;
    case State::mayBeUnderWay:
    case State::readOnly:
      return refuseLoading(refused, RefusalKind::folderInUse);
    case State::unusable:
      return refuseLoading(refused + unusableRecordRemedy(saveAgain, true), RefusalKind::recordUnusable);
    case State::failed:
      break;
  }
  return refuseLoading(refused, journal.recordUnusable() ? RefusalKind::recordUnusable : RefusalKind::file);
}

bool OpticalClassifier::trainAndSave(const std::string& dir, const std::string& filename,
                                     std::vector<std::vector<std::vector<float>>> classes,
                                     const std::vector<int>& labels, int nfeatures, Training& training) {
  std::vector<int> counts;
  // Every class must keep at least 4 usable patterns after filtering, or the whole training is
  // refused before anything is shuffled or written.
  for (std::vector<std::vector<float>>& patterns : classes) {
    const std::size_t before = patterns.size();
    patterns.erase(std::remove_if(patterns.begin(), patterns.end(),
                                  [nfeatures](const std::vector<float>& p) { return !usable(p, nfeatures); }),
                   patterns.end());
    if (patterns.size() != before)
      std::cout << "Dropped " << before - patterns.size() << " patterns with missing or non-finite features"
                << std::endl;
    // Every cross-validation quarter needs a pattern of every class.
    if (patterns.size() < 4) {
      std::cout << "Training refused: a class has fewer than 4 usable patterns" << std::endl;
      return false;
    }
    counts.push_back(static_cast<int>(patterns.size()));
  }

  // A set shuffleSeed makes the order repeatable; without one each training shuffles differently.
  std::mt19937 engine(shuffleSeed.value_or(std::random_device{}()));
  for (std::vector<std::vector<float>>& patterns : classes) std::shuffle(patterns.begin(), patterns.end(), engine);

  const std::vector<int> npat = numberPatternsFinal(counts);
  const std::vector<std::string> names = classTraceNames(classes.size());
  // The trace shows the uncapped counts per class but the total of the capped ones.
  for (std::size_t c = 0; c < classes.size(); ++c) std::cout << names[c] << counts[c];
  std::cout << " Total: " << std::accumulate(npat.begin(), npat.end(), 0) << std::endl;
  std::cout << "npatterns:";
  for (int n : npat) std::cout << " " << n;
  std::cout << std::endl;

  std::vector<std::vector<int>> index;
  // One set of quarter boundaries per class, built from its capped count.
  for (int n : npat) index.push_back(computeIndex25Percentage(n));

  training.setLabels(labels);
  if (!training.trainingProblem(classes, index, nfeatures, npat)) return false;
  const std::optional<std::string> model = training.modelText();
  const std::optional<std::string> normalisation = training.meanDesvText();
  // When either text is missing nothing is written.
  if (!model || !normalisation) return false;
  FileGroupReplacement own(folderFiles());
  // With a collecting group the files join it and committing is left to its owner, so true is
  // returned; otherwise this group alone is committed and its result returned.
  FileGroupReplacement& output = collecting != nullptr ? *collecting : own;
  output.add(dir + "/" + filename, *model);
  for (const std::string& file : normalisationFilesWith(filename)) output.add(dir + "/" + file, *normalisation);
  return collecting != nullptr || own.commit();
}
