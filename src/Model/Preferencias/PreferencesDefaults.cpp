/*
 * Builds each program's default settings as plain values, and fills class lists that fall short of
 * the defaults. Cavitra sets no classes, names or keys, so its first-start species stays at the
 * member default -1.
 */
#include "PreferencesDefaults.h"

PreferencesDefaults PreferencesDefaults::lumora() {
  PreferencesDefaults d;
  d.imagePath = "/home";
  d.xmlPath = "/home";
  d.csvPath = "/home";
  d.algorithm = 10;
  d.calibration = 1.0;
  d.calibrationActive = false;
  d.minimumDiameter = 200;
  d.maximumDiameter = 800;
  d.pointStyle = {0, 1, 0, 1, 5};
  d.circleStyle = {0, 0, 1, 1, 5};
  d.regionStyle = {0, 1, 0, 1, 5};
  d.classColours = {{0, 1, 1, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}, {1, 0, 1, 1}};
  d.classNames = {"Alveolo", "Vitelline", "Hydrated", "Void"};
  d.problemKeys = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J",
                   "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
                   "U", "V", "X", "Y", "Z", "AA", "AB", "AC", "AD", "AF"};
  d.problemActive = -1;
  // Species "A", whose default classifiers the settings folder receives.
  d.firstStartSpecies = 0;
  d.settingsFolder = ".zelvora";
  return d;
}

void PreferencesDefaults::completeClasses(std::vector<std::vector<double>>& colours,
                                          std::vector<std::string>& names) const {
  // Colours beyond those given come from the defaults; the given colours are kept, even when there
  // are more of them than the defaults hold.
  for (size_t i = colours.size(); i < classColours.size(); ++i) colours.push_back(classColours[i]);
  const size_t named = names.size();
  // Names take the colour count, so names beyond it are dropped and the added ones start empty.
  names.resize(colours.size());
  // With 2 colours, 1 name and 4 default classes, colours grow to 4 and names 1 to 3 take the
  // default names.
  for (size_t i = named; i < names.size() && i < classNames.size(); ++i) names[i] = classNames[i];
}

PreferencesDefaults PreferencesDefaults::cavitra() {
  PreferencesDefaults d;
  d.imagePath = "/home";
  d.xmlPath = "/home";
  d.csvPath = "/home";
  d.algorithm = 4;
  d.calibration = 1.0;
  d.calibrationActive = false;
  d.minimumDiameter = 40;
  d.maximumDiameter = 1000;
  d.pointStyle = {1, 0, 0, 1, 5};
  d.circleStyle = {1, 0, 0, 1, 5};
  d.regionStyle = {1, 0, 0, 1, 5};
  // No problem is listed, so none can be selected.
  d.problemActive = -1;
  d.settingsFolder = ".cavitra";
  return d;
}
