/*
 * Loads, applies and trains two libsvm models for the selected species: one for whether a nucleus
 * is visible and one for the stage, each with its own mean and deviation vectors. setPreferences
 * stores the settings, drops any loaded models and loads again from the folder made of the home
 * path, the settings folder and the active species key. loadClassifiersFrom first frees
 * everything. Inside readFolder it checks that the three required files are there, then loads the
 * stage model and then the nucleus model, and any failure leaves nothing loaded.
 * applyClassifiersPattern uses both model pointers and their normalisations only while
 * loadedClassifier is true, and releaseModels frees them before each load and in the destructor.
 */
#include "OpticalClassifierZelvora.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "DirTools.h"
#include "PlatformFiles.h"
#include "Preferences.h"
#include "ProgramProfile.h"
#include "RegularFileRead.h"
#include "Training.h"

namespace {

// True only for a non-null pref whose active index lies inside the key table, so an index of -1,
// or one equal to the table's size, gives false. Callers may then index getProblemsClaves() with
// it directly.
bool speciesSelected(Preferences* pref) {
  return pref != nullptr && pref->getProblemActive() >= 0 &&
         pref->getProblemActive() < static_cast<int>(pref->getProblemsClaves().size());
}

}  // namespace

OpticalClassifierZelvora::OpticalClassifierZelvora(std::string image, int method)
    : OpticalClassifier(std::move(image), method) {}

OpticalClassifierZelvora::~OpticalClassifierZelvora() { releaseModels(); }

std::vector<int> OpticalClassifierZelvora::numberPatternsFinal(std::vector<int> counts) const {
  // Each class is capped at 1000 divided by the number of classes. With 3 classes the cap is
  // 333.33, so {500, 200, 400} becomes {333, 200, 333}. The floor keeps the sum at or below 1000,
  // and an empty list comes back empty because the loop never runs.
  const double perClass = 1000.0 / static_cast<double>(counts.size());
  for (int& count : counts) count = static_cast<int>(std::floor(std::min(perClass, static_cast<double>(count))));
  return counts;
}

bool OpticalClassifierZelvora::trainClassifier2(const std::string& dir, const std::string& filename,
                                                std::vector<std::vector<float>> c1, std::vector<std::vector<float>> c2,
                                                int nfeatures, std::array<int, 2> labels) {
  // The C values to try come from the program profile, and gamma comes from Training's own grid.
  // c1 receives labels[0] and c2 receives labels[1].
  Training training(ProgramProfile::lumora().trainingCGrid);
  return trainAndSave(dir, filename, {std::move(c1), std::move(c2)}, {labels[0], labels[1]}, nfeatures, training);
}

bool OpticalClassifierZelvora::trainClassifier3(const std::string& dir, const std::string& filename,
                                                std::vector<std::vector<float>> c1, std::vector<std::vector<float>> c2,
                                                std::vector<std::vector<float>> c3, int nfeatures) {
  Training training(ProgramProfile::lumora().trainingCGrid);
  // The three classes get the fixed labels 0, 1 and 2 in the order they are passed.
  return trainAndSave(dir, filename, {std::move(c1), std::move(c2), std::move(c3)}, {0, 1, 2}, nfeatures, training);
}

std::string OpticalClassifierZelvora::speciesFolder(const DirTools& dirs) const {
  // An empty string stands for "no species", and loadClassifiersFrom turns it into false without
  // reading anything.
  if (!speciesSelected(preferences)) return "";
  return dirs.getHomePath() + "/" + preferences->getPreferencesDir() + "/" +
         preferences->getProblemsClaves()[preferences->getProblemActive()];
}

void OpticalClassifierZelvora::setPreferences(Preferences* pref) {
  preferences = pref;
  if (!speciesSelected(pref)) return;
  // The old species' models are freed before the new folder is checked, so even when this call
  // throws nothing of the previous species stays loaded.
  resetClassifier();

  const int active = pref->getProblemActive();
  const std::string key = pref->getProblemsClaves()[active];
  const std::vector<std::string>& names = pref->getProblemNames();
  // The names table may be shorter than the key table; the name is then empty and only affects the
  // message printed below.
  const std::string name = active < static_cast<int>(names.size()) ? names[active] : "";

  const DirTools dirs;
  // The home path is checked before speciesFolder is built from it, so a missing home throws 1
  // rather than failing as a missing species folder.
  if (dirs.getHomePath().empty()) {
    std::cout << "Dir " << dirs.getHomePath() << " don't exist" << std::endl;
    throw 1;
  }
  const std::string folder = speciesFolder(dirs);
  if (!dirs.existDir(folder)) {
    std::cout << "Dir " << folder << " don't exist" << std::endl;
    throw 2;
  }
  // The result is not checked here: a failed load is printed by loadClassifiersFrom and shows
  // afterwards as isLoaded() being false.
  loadClassifiersFrom(folder);
  std::cout << "OpticalClassifierZelvora::setPreferences() load the classifiers: " << key << " " << name << std::endl;
}

std::string OpticalClassifierZelvora::normalisationPath(const std::string& folder, const std::string& modelFile) {
  // The model's own file is read whatever is under its name, so that one
  // that cannot be read is refused rather than passed over.
  const std::string own = folder + "/" + normalisationFileFor(modelFile);
  // For "svm_stages.dat" this is folder + "/" + normalisationFileFor("svm_stages.dat") if that
  // name exists in any form; otherwise the folder's sharedNormalisationFile is used.
  const bool present = PlatformFiles::isFile(own) || PlatformFiles::isFolder(own);
  return present ? own : folder + "/" + sharedNormalisationFile;
}

std::vector<std::string> OpticalClassifierZelvora::folderFiles() const {
  // Five names: each model followed by its own normalisation, then the shared normalisation.
  return {nucleusModelFile, normalisationFileFor(nucleusModelFile), stageModelFile,
          normalisationFileFor(stageModelFile), sharedNormalisationFile};
}

// A fresh DirTools is used on each call. With no species selected the folder is empty and this
// returns false.
bool OpticalClassifierZelvora::loadClassifiers() { return loadClassifiersFrom(speciesFolder(DirTools())); }

bool OpticalClassifierZelvora::loadClassifiersFrom(const std::string& folder) {
  // Both steps come before the empty-folder return, so every call, even a failing one, drops the
  // previous models and the previous refusal.
  releaseModels();
  forgetRefusal();
  if (folder.empty()) return false;
  std::cout << "Dir Classifier: " << folder << std::endl;
  // No training of another process switches the files while they are
  // recovered and read.
  loadedClassifier =
      readFolder(folder, "The classifiers of " + folder, "training the classifiers of this species", [&] {
        // Each run of the callback starts from empty models, so nothing loaded before it can pair
        // with what it reads.
        releaseModels();
        // The && chain stops at the first failure: first the file check, then the stage model,
        // then the nucleus model.
        return filesPresent(folder) &&
               loadModel(folder, stageModelFile, stageRole, mysvmstage, media, desviation) &&
               loadModel(folder, nucleusModelFile, nucleusRole, mysvmnucleous, nucleousMedia, nucleousDesviation);
      });
  if (loadedClassifier) return true;
  std::cout << "Error loading classifiers of " << folder << ": " << loadRefusal() << std::endl;
  // Frees a stage model that was already loaded when the nucleus model then failed.
  releaseModels();
  return false;
}

bool OpticalClassifierZelvora::filesPresent(const std::string& folder) {
  // Every folder holds the shared normalisation, whether its models read it
  // or their own. The files are only looked at: nothing is read before all
  // are there.
  for (const char* file : {sharedNormalisationFile, nucleusModelFile, stageModelFile}) {
    // The reader is built only to ask whether the file is readable. The first file that is not
    // readable is refused and the loop stops there.
    const Model::RegularFileRead present(folder + "/" + file);
    if (!present.readable()) return refuse(folder + "/" + file, present.refusal());
  }
  return true;
}

bool OpticalClassifierZelvora::loadModel(const std::string& folder, const char* modelFile,
                                         const SvmModelFileCheck::Role& role, svm_model*& model,
                                         std::vector<float>& mean, std::vector<float>& deviation) {
  const std::string normalisation = normalisationPath(folder, modelFile);
  // le_media_desv gives an empty string on success and the reason otherwise.
  const std::string why = le_media_desv(normalisation, mean, deviation);
  if (!why.empty()) return refuse(normalisation, why);
  // The count must be exactly featureCount (25). A normalisation of 24 or 26 values is refused
  // before the model is read.
  if (mean.size() != featureCount)
    return refuse(normalisation, "it holds " + std::to_string(mean.size()) + " features where the classifier needs " +
                                     std::to_string(featureCount));
  std::string modelRefusal;
  // On failure crea_svm leaves model null and modelRefusal holding the reason.
  model = crea_svm(folder + "/" + modelFile, featureCount, role, &modelRefusal);
  // True when the model was created; otherwise the result of refusing the model file is returned.
  return model != nullptr || refuse(folder + "/" + modelFile, modelRefusal);
}

void OpticalClassifierZelvora::releaseModels() {
  // libsvm's svm_free_and_destroy_model also sets the pointer to null, so calling releaseModels
  // twice does no harm.
  if (mysvmstage != nullptr) svm_free_and_destroy_model(&mysvmstage);
  if (mysvmnucleous != nullptr) svm_free_and_destroy_model(&mysvmnucleous);
  media.clear();
  desviation.clear();
  nucleousMedia.clear();
  nucleousDesviation.clear();
  loadedClassifier = false;
}

void OpticalClassifierZelvora::resetClassifier() {
  // The message is printed only when a loaded pair was actually dropped.
  if (!loadedClassifier) return;
  releaseModels();
  std::cout << "resetClassifier(): deleted trained classifiers" << std::endl;
}

std::vector<int> OpticalClassifierZelvora::applyClassifiersPattern(const std::vector<float>& pattern) {
  // A pattern longer than featureCount is accepted; a shorter one, or having no models, gives an
  // empty result.
  if (!loadedClassifier || pattern.size() < static_cast<std::size_t>(featureCount)) return {};
  const int stage = saida_svm(mysvmstage, pattern, media, desviation);
  const int nucleus = saida_svm(mysvmnucleous, pattern, nucleousMedia, nucleousDesviation);
  // The stage model's labels 0 to 2 become stages 1 to 3, so label 2 gives {nucleus, 3}. The
  // nucleus result comes first.
  return {nucleus, stage + 1};
}
