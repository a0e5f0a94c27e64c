/*
 * Holds a working copy of a set of defaults and rebuilds it from them on each reset, with one
 * empty display name per problem key. Setters guard the calibration and diameter limits, and the
 * style setters write over leading entries only.
 */
#include "Preferences.h"

#include <algorithm>
#include <cmath>

#include "ProgramProfile.h"

Preferences::Preferences() : Preferences(ProgramProfile::current().preferences) {}

Preferences::Preferences(const PreferencesDefaults& defaults) : defaults(defaults) { apply(); }

void Preferences::resetToDefaults() { apply(); }

void Preferences::resetToFirstStart() {
  apply();
  const int species = values.firstStartSpecies;
  // A species index outside the keys, such as the -1 of a program that installs none, leaves the
  // plain defaults.
  if (species < 0 || species >= static_cast<int>(values.problemKeys.size())) return;
  problemsName[species] = values.problemKeys[species];
  values.problemActive = species;
}

void Preferences::apply() {
  values = defaults;
  // One display name per key, none given yet.
  problemsName.assign(values.problemKeys.size(), std::string());
}

void Preferences::setCalibration(double factor) {
  // A factor that is not finite or not positive would make every measure
  // wrong: it means no calibration.
  if (!(std::isfinite(factor) && factor > 0)) {
    setCalibrationActive(false);
    return;
  }
  values.calibration = factor;
  values.calibrationActive = true;
}

void Preferences::setCalibrationActive(bool active) {
  values.calibrationActive = active;
  if (!active) values.calibration = 1.0;
}

void Preferences::setDiameters(int min, int max) {
  // With (2, 10) or (50, 50) both old limits stay; with (3, 4) both are taken.
  if (min > 2 && max > min) {
    values.minimumDiameter = min;
    values.maximumDiameter = max;
  }
}

// Always Lumora's keys, whatever defaults this object was built from.
std::vector<std::string> Preferences::getProblemClaves() { return PreferencesDefaults::lumora().problemKeys; }

void Preferences::overwriteStyle(std::vector<double>& style, const std::vector<double>& given) {
  // Copies only as many values as both hold: a 3-entry `given` changes the first three of a
  // 5-entry style.
  std::copy_n(given.begin(), std::min(given.size(), style.size()), style.begin());
}
