/*
 * Reads an interface file into a builder without letting a read or parse error escape, and words a
 * start-up fault for the user. The reason loadInterfaceFile stores in `failure` is what
 * interfaceFileFault prefers; only when that reason is empty are the missing ids listed.
 */
#include "InterfaceFile.h"

#include <glibmm/fileutils.h>
#include <glibmm/markup.h>

#include <filesystem>
#include <iostream>

Glib::RefPtr<Gtk::Builder> loadInterfaceFile(const std::string& file, std::string* failure) {
  Glib::RefPtr<Gtk::Builder> builder = Gtk::Builder::create();
  const auto report = [failure](const char* prefix, const Glib::Error& ex) {
    std::cerr << prefix << ex.what().raw() << std::endl;
    if (failure != nullptr) *failure = ex.what().raw();
  };
  try {
    builder->add_from_file(file);
  } catch (const Glib::FileError& ex) {
    report("FileError: ", ex);
  } catch (const Glib::MarkupError& ex) {
    report("MarkupErrorr: ", ex);
  } catch (const Gtk::BuilderError& ex) {
    report("BuilderError : ", ex);
  }
  return builder;
}

std::string interfaceFileFault(const std::string& file, const std::string& failure,
                               const std::vector<std::string>& missingIds) {
  std::error_code unknownFolder;
  std::filesystem::path path = std::filesystem::absolute(file, unknownFolder);
  // A path that cannot be made absolute is named as given.
  if (unknownFolder) path = file;
  const std::string named = "The interface file " + path.lexically_normal().string();
  if (!failure.empty()) return named + " cannot be read: " + failure + ".";
  std::string ids;
  // The ids menu and paned1 give "menu", "paned1": each quoted, with a comma between them.
  for (const std::string& id : missingIds) ids += std::string(ids.empty() ? "" : ", ") + "\"" + id + "\"";
  return named + " lacks widgets the window needs, with the ids " + ids + ".";
}
