#ifndef ENVIRONMENTSETTING_H
#define ENVIRONMENTSETTING_H

#include <optional>
#include <string>

// Sets an environment variable for its lifetime, then gives it back the
// value it had, or unsets it when it had none.
class EnvironmentSetting {
 public:
  EnvironmentSetting(std::string name, const std::string& value);
  ~EnvironmentSetting();
  EnvironmentSetting(const EnvironmentSetting&) = delete;
  EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

 private:
  std::string name;
  std::optional<std::string> previous;
};

#endif
