/*
 * Saves the current locale, switches to German, and restores it on destruction.
 */
#include "GermanLocale.h"

#include <clocale>

GermanLocale::GermanLocale() : previous(std::setlocale(LC_ALL, nullptr)) { std::setlocale(LC_ALL, "de_DE.UTF-8"); }

GermanLocale::~GermanLocale() { std::setlocale(LC_ALL, previous.c_str()); }
