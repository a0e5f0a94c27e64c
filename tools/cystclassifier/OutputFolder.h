#ifndef OUTPUTFOLDER_H
#define OUTPUTFOLDER_H

#include <string>

namespace defaultcyst {

// What the generator writes into the folder it is given: Cavitra's data (the
// start picture, the icon and the cyst classifier in "classifier/cyst"), or
// the four files of a cyst classifier in the folder itself. A folder given
// alone is taken for what it holds or is named, so that a cyst classifier
// folder never gets Cavitra's data written inside it; one that could be
// either, or holds files of neither, is refused with the reason.
struct OutputFolder {
  enum class Kind { data, classifier, refused };

  // `folder` given alone: a classifier folder when it holds a file of a cyst
  // classifier or a record of a replacement of them, or its path ends in
  // "classifier/cyst"; a data folder when it holds Cavitra's data, or is
  // empty or missing.
  static OutputFolder given(const std::string& folder);
  // `folder` given with --classifier: a classifier folder, unless it holds
  // Cavitra's data and nothing of a classifier.
  static OutputFolder givenAsClassifier(const std::string& folder);

  Kind kind;
  std::string refusal;  // why the folder was refused; empty otherwise
};

}  // namespace defaultcyst

#endif
