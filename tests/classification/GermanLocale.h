#ifndef GERMANLOCALE_H
#define GERMANLOCALE_H

#include <string>

// Sets a German locale, whose decimal separator is a comma, for its
// lifetime where the system has one.
class GermanLocale {
 public:
  GermanLocale();
  ~GermanLocale();
  GermanLocale(const GermanLocale&) = delete;
  GermanLocale& operator=(const GermanLocale&) = delete;

 private:
  std::string previous;
};

#endif
