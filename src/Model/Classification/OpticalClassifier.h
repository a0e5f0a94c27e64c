#ifndef OPTICALCLASSIFIER_H
#define OPTICALCLASSIFIER_H

#include <svm.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SvmModelFileCheck.h"

class FileGroupReplacement;
class FolderLock;
class Training;

// Base of the support-vector-machine classifiers: reads feature normalisation
// files ("med_desv.dat" format) and libsvm model files, classifies one
// normalised pattern with one model, and holds the pattern sub-sampling and
// the shuffling, splitting and saving around a training.
class OpticalClassifier {
 public:
  // What saida_svm answers when it cannot predict (no model, short pattern).
  static constexpr int noPrediction = -1;
  // The normalisation file every training also writes, read by classifier
  // folders trained before each model kept its own.
  static constexpr const char* sharedNormalisationFile = "med_desv.dat";

  OpticalClassifier(std::string image, int method);
  virtual ~OpticalClassifier() = default;

  void setMinimumDiameter(int d) { mindiameter = d; }
  virtual void setImageName(std::string name) { image = std::move(name); }

  // Appends the means and deviations of a normalisation file to `m` and
  // `desv`: the header line is skipped, then whole (index, mean, deviation)
  // triples are read until the end or the first value that is not a number.
  // Read with a point as decimal separator whatever the user's locale. The
  // file is read as ClassifierFileRead reads it: answers why it was refused
  // (then nothing is appended), or an empty string.
  static std::string le_media_desv(const std::string& file, std::vector<float>& m, std::vector<float>& desv);
  // The model of a libsvm model file, owned by the caller; null when the
  // file is refused (ClassifierFileRead), is not a complete, sound model (see
  // SvmModelFileCheck; support vector indices must lie below `featureCount`
  // when it is not 0, and the model must be one its classifier's `role` lets
  // it be); `refusal`, when given, then says why. The model is built from
  // the very bytes that were checked, in memory (SvmModelLoader): it needs
  // no folder to write in, and the file is not read again.
  static svm_model* crea_svm(const std::string& svmfile, int featureCount = 0,
                             std::optional<SvmModelFileCheck::Role> role = std::nullopt,
                             std::string* refusal = nullptr);
  // The label `svm` predicts for pattern `x` standardised with `media` and
  // `desv`; a feature whose deviation is 0 (or not a number) is passed raw.
  // noPrediction without a model, for a pattern shorter than `media`, or
  // when the model's answer is not a whole number within int's range (a
  // model loaded without a role may be a regression).
  static int saida_svm(const svm_model* svm, const std::vector<float>& x, const std::vector<float>& media,
                       const std::vector<float>& desv);

  // Patterns kept per class: all while there are at most 1000 in all, else
  // each class scaled down to make about 1000.
  virtual std::vector<int> numberPatternsFinal(std::vector<int> counts) const;
  // Bounds {0, s, 2s, 3s, np} of the four quarters of np patterns.
  static std::vector<int> computeIndex25Percentage(int np);

  // The normalisation file written beside model file `modelFile`, so that
  // each model keeps the normalisation it was trained with:
  // "svm_stages.dat" -> "med_desv_stages.dat".
  static std::string normalisationFileFor(const std::string& modelFile);
  // The normalisation files a training of `modelFile` writes: its own and
  // the shared "med_desv.dat".
  virtual std::vector<std::string> normalisationFilesWith(const std::string& modelFile) const;
  // The bare names of the files a classifier folder of this kind holds. A
  // save of some of them first puts back what a crash left of any of them,
  // and a record of a replacement that names another file is one this
  // program cannot use. None for the base classifier, which trains nothing.
  virtual std::vector<std::string> folderFiles() const { return {}; }

  virtual void resetClassifier() {}
  // Train a model from two or three classes of patterns into folder `dir`:
  // the model file `filename` and its normalisation files replace those of
  // the folder together, once all are written. While the classifier collects
  // files for a group (collectInto), they join the group instead, for its
  // owner to commit with the folder's other models.
  // The base classifier trains nothing and returns false.
  virtual bool trainClassifier2(const std::string& dir, const std::string& filename,
                                std::vector<std::vector<float>> c1, std::vector<std::vector<float>> c2,
                                int nfeatures, std::array<int, 2> labels = {0, 1});
  virtual bool trainClassifier3(const std::string& dir, const std::string& filename,
                                std::vector<std::vector<float>> c1, std::vector<std::vector<float>> c2,
                                std::vector<std::vector<float>> c3, int nfeatures);
  // Trainings add their files to `group` from now on; null writes them at
  // once again. The group is not owned.
  void collectInto(FileGroupReplacement* group) { collecting = group; }
  virtual std::vector<int> applyClassifiersPattern(const std::vector<float>& pattern);
  // Why the last load of the classifier's files left a model unused, naming
  // the file ("The classifier file ... cannot be read: ...") or the folder,
  // as a sentence without its full stop, which the caller's wording adds;
  // empty when every model loaded or no file was looked at.
  const std::string& loadRefusal() const { return refusal; }
  // What kept the last load from its files: one of them, or the folder as a
  // whole (another program was or may have been using it, it holds a record
  // of a replacement that this program cannot use, or its lock file is no
  // file to lock it with). The folder's refusals say what the user can do.
  enum class RefusalKind { file, folderInUse, recordUnusable, lockFileUnusable };
  RefusalKind loadRefusalKind() const { return refusalKind; }
  // The sentence that tells the user that the folder of the last load is
  // used without a lock, as its file system offers none; empty when it was
  // not.
  const std::string& unlockedNotice() const { return unlockedFolder; }

  // Fixes the seed of the training shuffles, for reproducible models; by
  // default each training draws a fresh seed.
  void setShuffleSeed(std::uint32_t seed) { shuffleSeed = seed; }

 protected:
  // Drops patterns that are too short or hold a value that is not finite,
  // shuffles and sub-samples each class, trains with `training` and writes
  // (or adds to the group collecting) the model `filename` and its
  // normalisation files (normalisationFilesWith) of folder `dir`. Class c is
  // given libsvm label `labels[c]`. False, changing no file, when a class
  // keeps fewer than four usable patterns, training fails or a file cannot
  // be written.
  bool trainAndSave(const std::string& dir, const std::string& filename,
                    std::vector<std::vector<std::vector<float>>> classes, const std::vector<int>& labels, int nfeatures,
                    Training& training);
  // The sentence that says `file` cannot be used, for the reason `why`.
  static std::string fileRefusal(const std::string& file, const std::string& why);
  // Notes fileRefusal(file, why) as the load's refusal, unless the load
  // already noted one; returns false.
  bool refuse(const std::string& file, const std::string& why) { return refuseLoading(fileRefusal(file, why)); }
  // Notes `sentence` as the load's refusal, unless the load already noted
  // one; returns false.
  bool refuseLoading(const std::string& sentence, RefusalKind kind = RefusalKind::file);
  // Runs `read`, which reads the classifier's files of `folder`, holding the
  // folder's lock (FolderLock) from the recovery of a save stopped there
  // (ReplacementJournal::recover of folderFiles()) to the last file read, so
  // that no save of another program switches the files meanwhile. A read
  // made without the lock (there is no lock file this user may open, or the
  // file system offers no locks) is done again when a save may have run
  // under it (FolderLock::readUndisturbed); where another program's save
  // may be under way unseen (FolderLock::saveMayBeUnderWay), a record of a
  // replacement there refuses the load, also one that a save made under the
  // read, which the read done again finds; only where the file system
  // offers no locks, a record whose save has certainly ended, or that the
  // user marked as stopped, is rolled back first by a user who may write
  // the folder, and a user who may not is told that the folder's owner ends
  // it. Nothing is read when the lock cannot be had
  // or the stopped save cannot be rolled back: the refusal is noted as
  // "<subject> cannot be loaded: ...". `saveAgain` is the save of the
  // folder's files that ends a record of a replacement ("training ..."):
  // a record that cannot be used is refused with it, unless it is a folder
  // with files in it, which the reason names for the user to delete. What
  // the last `read` returned; false when nothing was read.
  bool readFolder(const std::string& folder, const std::string& subject, const std::string& saveAgain,
                  const std::function<bool()>& read);
  void forgetRefusal() {
    refusal.clear();
    refusalKind = RefusalKind::file;
  }

  std::string image;
  int method;
  int mindiameter = 5;
  std::vector<float> media;
  std::vector<float> desviation;

 private:
  // Whether the files of `folder` may be read, holding `lock`, its lock:
  // the lock permits it (or there is no such folder, whose files the load
  // then finds missing) and a save stopped there is rolled back. Otherwise
  // notes why, as readFolder says, and returns false.
  bool folderReadable(const FolderLock& lock, const std::string& folder, const std::string& subject,
                      const std::string& saveAgain);
  // Whether no record of a replacement is in `folder`, read where another
  // program's save may be under way unseen. Otherwise notes that the load
  // is refused, saying that a save may be under way or was stopped and that
  // `saveAgain` ends it, and returns false.
  bool noSaveRecorded(const std::string& folder, const std::string& subject, const std::string& saveAgain);
  // Where the file system offers no locks: whether no record of a
  // replacement is left in `folder` once those of saves that have ended are
  // rolled back (ReplacementJournal::recoverStopped). Otherwise notes why
  // the load is refused, with what the user can do, and returns false.
  bool stoppedSavesUndone(const std::string& folder, const std::string& subject, const std::string& saveAgain);
  // The remedy a refusal over a record that cannot be followed gives, with
  // `saveAgain` the save that replaces it: the files may come from two
  // trainings when its save may have half switched them (`overSwitch`).
  static std::string unusableRecordRemedy(const std::string& saveAgain, bool overSwitch);

  FileGroupReplacement* collecting = nullptr;
  std::string refusal;
  RefusalKind refusalKind = RefusalKind::file;
  std::string unlockedFolder;
  std::optional<std::uint32_t> shuffleSeed;
};

#endif
