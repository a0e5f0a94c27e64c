/*
 * Saves the variable's earlier value, if it had one, before overwriting it, so that the destructor
 * can restore that value or unset the variable.
 */
#include "EnvironmentSetting.h"

#include <cstdlib>
#include <utility>

EnvironmentSetting::EnvironmentSetting(std::string variable, const std::string& value) : name(std::move(variable)) {
  if (const char* before = std::getenv(name.c_str())) previous = before;
  setenv(name.c_str(), value.c_str(), 1);
}

EnvironmentSetting::~EnvironmentSetting() {
  if (previous)
    setenv(name.c_str(), previous->c_str(), 1);
  else
    unsetenv(name.c_str());
}
