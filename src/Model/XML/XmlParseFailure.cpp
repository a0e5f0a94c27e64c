/*
 * Turns a libxml++ exception into a one-line reason for refusing a file, after printing the
 * exception's full text to standard error.
 */
#include "XmlParseFailure.h"

#include <iostream>

namespace Model {

namespace XmlParseFailure {

std::string refusal(const xmlpp::exception& error) {
  const std::string text = error.what();
  std::cerr << "libxml++ exception: " << text << std::endl;
  std::string line;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      // Each run of line breaks becomes a single space and the trailing space is then trimmed, so
      // "a\n\nb\n" gives "a b".
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += c;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line.empty() ? "the file is not a readable XML document" : line;
}

}  // namespace XmlParseFailure

}  // namespace Model
