#ifndef INTERFACEFILE_H
#define INTERFACEFILE_H

#include <gtkmm/builder.h>

#include <string>
#include <vector>

// A builder holding the interface file `file`, read relative to the working
// folder. A file that cannot be read or parsed is reported on standard error
// ("FileError: ", "MarkupErrorr: " or "BuilderError : " with the reason), and
// the reason goes to `failure` when given; the builder is left without its
// objects, and the caller's lookups then name what is missing.
Glib::RefPtr<Gtk::Builder> loadInterfaceFile(const std::string& file, std::string* failure = nullptr);

// What a user is told of an interface file the program cannot start with:
// the file by its full path, then why, the reason it could not be read or
// else the ids of the widgets it lacks.
std::string interfaceFileFault(const std::string& file, const std::string& failure,
                               const std::vector<std::string>& missingIds);

#endif
