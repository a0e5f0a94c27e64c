/*
 * Parses the text of a libsvm model one word at a time, as views into the caller's text.
 * readHeader reads key and value pairs into Header until the word "SV", refusing unknown keys,
 * repeated keys and values that fail to parse. nextSupportVector, nextEntry and restIsBlank then
 * walk the support vector lines. position is the read cursor. wordsEnd limits nextWord to the
 * whole text in the header and to the current line among the vectors, and nextLine marks where the
 * next vector begins. Every fault goes through fail, which fills problem and returns false, so
 * checks can be chained with &&.
 */
#include "SvmModelText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

namespace {

// Returning false lets every check end with a single "return fail(...)".
bool fail(std::string& problem, const std::string& why) {
  problem = why;
  return false;
}

// A whole number that fits the int libsvm stores it in.
bool parseNumber(std::string_view word, int& value) {
  const char* end = word.data() + word.size();
  // Requiring ptr == end means the whole word must be the number. from_chars refuses "12x", an
  // empty word, a leading '+' or space, and a value beyond int's range.
  const auto result = std::from_chars(word.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

// A finite real written in full. from_chars reads the same digits as strtod
// in the C locale, the locale libsvm reads in, whatever the process's is.
bool parseNumber(std::string_view word, double& value) {
  const char* begin = word.data();
  const char* end = word.data() + word.size();
  // printf never writes a plus, but strtod takes one; a sign after it is no
  // number to strtod, which reads "+-1" as 0.
  if (begin != end && *begin == '+' && ++begin != end && *begin == '-') return false;
  const auto result = std::from_chars(begin, end, value, std::chars_format::general);
  // isfinite rejects "inf" and "nan", which from_chars would otherwise accept.
  return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

template <typename Number>
const char* kindOf() {
  // Names the expected kind in messages, such as "rho needs 3 numbers".
  return std::is_same_v<Number, int> ? "whole number" : "number";
}

}  // namespace

bool SvmModelText::blankAt(std::size_t at) const {
  const char c = text[at];
  // A carriage return separates words only when a line feed follows it, so "a\rb" stays one word.
  return c == ' ' || c == '\t' || c == '\n' || (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n');
}

std::string_view SvmModelText::nextWord() {
  while (position < wordsEnd && blankAt(position)) ++position;
  const std::size_t start = position;
  while (position < wordsEnd && !blankAt(position)) ++position;
  return text.substr(start, position - start);
}

std::size_t SvmModelText::lineEndFrom(std::size_t at) const {
  // A last line with no line feed ends at the text's end.
  const std::size_t end = text.find('\n', at);
  return end == std::string_view::npos ? text.size() : end;
}

bool SvmModelText::readHeader(std::string& problem) {
  // The loop ends when words run out, which means no "SV" was ever found.
  for (std::string_view word = nextWord(); !word.empty(); word = nextWord()) {
    const std::string key(word);
    if (key == "SV") {
      // Skips the rest of the "SV" line. If that line is the last one with no line feed, nextLine
      // is clamped to the text's size.
      nextLine = std::min(lineEndFrom(position) + 1, text.size());
      return true;
    }
    // insert reports false in .second when the key is already in the set, which marks a repeat.
    if (!values.keys.insert(key).second) return fail(problem, "the header repeats " + key);
    std::size_t count = 1;
    bool read = false;
    if (key == "svm_type") {
      read = readName(key, typeNames, values.svmType, problem);
    } else if (key == "kernel_type") {
      read = readName(key, kernelNames, values.kernelType, problem);
    } else if (key == "degree" || key == "nr_class" || key == "total_sv") {
      // Selects which field receives the single value, so one read serves all three keys.
      int& value = key == "degree" ? values.degree : key == "nr_class" ? values.classes : values.totalVectors;
      read = readNumber(key, value, problem);
    } else if (key == "gamma" || key == "coef0") {
      read = readNumber(key, key == "gamma" ? values.gamma : values.coef0, problem);
    } else if (key == "rho" || key == "probA" || key == "probB") {
      std::vector<double>& numbers = key == "rho" ? values.rho : key == "probA" ? values.probA : values.probB;
      // These keys need one value per pair of classes: nr_class 3 gives 3 values and nr_class 4
      // gives 6. nr_class must therefore come earlier in the header.
      read = countPerClass(key, true, count, problem) && readNumbers(key, count, numbers, problem);
    } else if (key == "label" || key == "nr_sv") {
      std::vector<int>& numbers = key == "label" ? values.labels : values.vectorsPerClass;
      // These keys need one value per class, such as two labels for nr_class 2.
      read = countPerClass(key, false, count, problem) && readNumbers(key, count, numbers, problem);
    } else {
      return fail(problem, "unknown header key " + key);
    }
    if (!read) return false;
  }
  return fail(problem, "the model has no SV section");
}

bool SvmModelText::readName(const std::string& key, const std::array<const char*, 5>& names, int& value,
                            std::string& problem) {
  const std::string_view word = nextWord();
  if (word.empty()) return fail(problem, key + " has no value");
  const auto found = std::find(names.begin(), names.end(), word);
  if (found == names.end()) return fail(problem, "unknown " + key + " " + std::string(word));
  // A name's position in the table is libsvm's enum value, so "rbf" gives 2 (RBF).
  value = static_cast<int>(found - names.begin());
  return true;
}

template <typename Number>
bool SvmModelText::readNumber(const std::string& key, Number& value, std::string& problem) {
  if (!parseNumber(nextWord(), value)) return fail(problem, key + " is not a " + kindOf<Number>());
  return true;
}

template <typename Number>
bool SvmModelText::readNumbers(const std::string& key, std::size_t count, std::vector<Number>& numbers,
                               std::string& problem) {
  numbers.resize(count);
  for (Number& value : numbers)
    if (!parseNumber(nextWord(), value))
      return fail(problem, key + " needs " + std::to_string(count) + " " + kindOf<Number>() + "s");
  return true;
}

bool SvmModelText::countPerClass(const std::string& key, bool perPair, std::size_t& count,
                                 std::string& problem) const {
  // While nr_class is unread, classes keeps its default of 0, so a per-class key that comes first
  // fails here. Only 2 to 1000 classes are accepted.
  if (values.classes < 2 || values.classes > maximumClasses)
    return fail(problem,
                key + " comes before a usable nr_class (2 to " + std::to_string(maximumClasses) + ")");
  const std::size_t classes = values.classes;
  // At the 1000-class limit this is 499500 pair values.
  count = perPair ? classes * (classes - 1) / 2 : classes;
  return true;
}

bool SvmModelText::nextSupportVector(std::string& problem) {
  // Reaching the text's end before the caller has read every vector gives a count of the vectors
  // read so far.
  if (nextLine >= text.size())
    return fail(problem, "the model ends after " + std::to_string(vectorsRead) + " of its support vectors");
  position = nextLine;
  // Narrows wordsEnd to this line, so neither the coefficients nor the entries can run into the
  // next vector.
  wordsEnd = lineEndFrom(position);
  nextLine = std::min(wordsEnd + 1, text.size());
  ++vectorsRead;
  vectorCoefficients.clear();
  // A model of nr_class classes has nr_class - 1 coefficients per vector; two classes give one.
  for (int k = 1; k < values.classes; ++k) {
    const std::string_view word = nextWord();
    if (word.empty()) return fail(problem, whereInVectors() + " lacks coefficients");
    double value = 0;
    if (!parseNumber(word, value)) return fail(problem, whereInVectors() + " has a coefficient that is not a number");
    vectorCoefficients.push_back(value);
  }
  return true;
}

bool SvmModelText::nextEntry(svm_node& entry, std::string& problem) {
  const std::string_view word = nextWord();
  // The end of the line returns false without touching problem, which is how callers tell the end
  // apart from a bad entry.
  if (word.empty()) return false;
  const std::size_t colon = word.find(':');
  // Both halves are parsed by the same strict rules, so "3:", ":0.5" and "3:1.5x" are refused.
  if (colon == std::string_view::npos || !parseNumber(word.substr(0, colon), entry.index) ||
      !parseNumber(word.substr(colon + 1), entry.value))
    return fail(problem, whereInVectors() + " has an entry that is not index:value");
  return true;
}

bool SvmModelText::restIsBlank() {
  // Widens wordsEnd to the text's end, so blank lines after the last vector pass. A lone carriage
  // return still counts as a word, though.
  position = nextLine;
  wordsEnd = text.size();
  return nextWord().empty();
}
