/*
 * Wraps GTK file choosers and a replace question as blocking calls. Each builds a modal dialog,
 * runs it, reads the choice only on OK, and hides the dialog before returning. Folder choosers
 * share one start folder, kept in a function-local static that openFolderChoosersIn sets. File
 * filters from makeFilter match their patterns in either letter case. Choices and cancels are
 * echoed to standard output.
 */
#include "DialogChoosers.h"

#include <glibmm/miscutils.h>
#include <gtkmm/filechooserdialog.h>
#include <gtkmm/messagedialog.h>

#include <cctype>
#include <iostream>

namespace DialogChoosers {

namespace {

// The chooser's folder file name is a placeholder in the folder it opens in,
// relative to the working folder unless a start folder was given.
const char* const placeholderName = "titulo provisional";

// The static is created on the first call, so it exists before any chooser reads it; an empty
// string means no start folder was set.
std::string& folderChoosersStart() {
  static std::string folder;
  return folder;
}

// Cancel is added before the confirming button, whose label the caller picks ("Select" or
// "_Save").
void prepare(Gtk::FileChooserDialog& dialog, Gtk::Window* parent, const char* okLabel) {
  if (parent != nullptr) dialog.set_transient_for(*parent);
  dialog.set_modal(true);
  dialog.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
  dialog.add_button(okLabel, Gtk::RESPONSE_OK);
}

// Any other response, such as the window being closed, gives Answer::Other.
Answer answerOf(int response) {
  if (response == Gtk::RESPONSE_OK) return Answer::Chosen;
  if (response == Gtk::RESPONSE_CANCEL) {
    std::cout << "Cancel clicked." << std::endl;
    return Answer::Cancelled;
  }
  std::cout << "Unexpected button clicked." << std::endl;
  return Answer::Other;
}

// The pattern with every letter matching either case ("*.jpg" ->
// "*.[jJ][pP][gG]"): file names such as "SCAN.JPG" are as common as lower-case
// ones.
std::string caseBlind(const char* pattern) {
  std::string blind;
  // Characters that are not letters, such as '*' and '.', are copied unchanged; the cast to
  // unsigned char keeps std::isalpha defined for bytes above 127.
  for (const char* c = pattern; *c != '\0'; ++c) {
    const unsigned char letter = static_cast<unsigned char>(*c);
    if (std::isalpha(letter))
      blind +=
          std::string("[") + static_cast<char>(std::tolower(letter)) + static_cast<char>(std::toupper(letter)) + "]";
    else
      blind += *c;
  }
  return blind;
}

}  // namespace

Glib::RefPtr<Gtk::FileFilter> makeFilter(const char* name, std::initializer_list<const char*> patterns) {
  auto filter = Gtk::FileFilter::create();
  filter->set_name(name);
  for (const char* pattern : patterns) filter->add_pattern(caseBlind(pattern));
  return filter;
}

FolderChoice chooseFolder(Gtk::Window* parent, const std::string& title) {
  Gtk::FileChooserDialog dialog(title, Gtk::FILE_CHOOSER_ACTION_SELECT_FOLDER);
  prepare(dialog, parent, "Select");
  const std::string& start = folderChoosersStart();
  // build_filename joins the start folder and the placeholder with the platform's separator.
  dialog.set_filename(start.empty() ? placeholderName : Glib::build_filename(start, placeholderName));
  // The folder stays empty unless the answer is Chosen.
  FolderChoice choice{answerOf(dialog.run()), std::string()};
  if (choice.answer == Answer::Chosen) {
    choice.folder = dialog.get_filename();
    std::cout << "Folder selected: " << choice.folder << std::endl;
  }
  dialog.hide();
  return choice;
}

void openFolderChoosersIn(const std::string& folder) { folderChoosersStart() = folder; }

FilesChoice chooseFiles(Gtk::Window* parent, const std::string& title, const std::string& folder,
                        const std::vector<Glib::RefPtr<Gtk::FileFilter>>& filters) {
  Gtk::FileChooserDialog dialog(title, Gtk::FILE_CHOOSER_ACTION_OPEN);
  prepare(dialog, parent, "Select");
  dialog.set_select_multiple(true);
  // File choosers open in the folder the caller passes, not in the shared start folder.
  dialog.set_current_folder(folder);
  for (const auto& filter : filters) dialog.add_filter(filter);
  FilesChoice choice{answerOf(dialog.run()), {}};
  if (choice.answer == Answer::Chosen) {
    choice.files = dialog.get_filenames();
    std::cout << "Files selected: " << choice.files.size() << std::endl;
    for (const std::string& file : choice.files) std::cout << file << std::endl;
  }
  dialog.hide();
  return choice;
}

std::string chooseSaveFile(Gtk::Window* parent, const std::string& title, const std::string& folder,
                           const std::string& proposedName, const std::vector<Glib::RefPtr<Gtk::FileFilter>>& filters,
                           bool confirmOverwrite) {
  Gtk::FileChooserDialog dialog(title, Gtk::FILE_CHOOSER_ACTION_SAVE);
  prepare(dialog, parent, "_Save");
  // With confirmOverwrite false the dialog does not ask before an existing file is chosen, and the
  // caller can ask through confirmReplace instead.
  dialog.set_do_overwrite_confirmation(confirmOverwrite);
  dialog.set_current_folder(folder);
  if (!proposedName.empty()) dialog.set_current_name(proposedName);
  for (const auto& filter : filters) dialog.add_filter(filter);
  std::string chosen;
  // Every response other than OK, Cancel included, returns the empty string, which is how callers
  // see that no file was chosen; unlike answerOf, nothing is printed then.
  if (dialog.run() == Gtk::RESPONSE_OK) {
    chosen = dialog.get_filename();
    std::cout << "File selected: " << chosen << std::endl;
  }
  dialog.hide();
  return chosen;
}

bool confirmReplace(Gtk::Window* parent, const std::string& path) {
  // The last argument makes the question modal, and BUTTONS_NONE leaves only the two buttons added
  // below.
  Gtk::MessageDialog question("A file named \"" + Glib::path_get_basename(path) + "\" already exists.", false,
                              Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_NONE, true);
  if (parent != nullptr) question.set_transient_for(*parent);
  question.set_secondary_text("Do you want to replace it?");
  question.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
  question.add_button("_Replace", Gtk::RESPONSE_ACCEPT);
  // Only Replace answers true; Cancel or closing the question answers false.
  const bool replace = question.run() == Gtk::RESPONSE_ACCEPT;
  question.hide();
  return replace;
}

}  // namespace DialogChoosers
