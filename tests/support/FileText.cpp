/*
 * Reads and writes whole files in binary mode, so no line break is translated, and splits text
 * into its lines.
 */
#include "FileText.h"

#include <fstream>
#include <sstream>

std::string readFileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFileText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A trailing break adds no empty line: "a\nb\n" gives {"a", "b"}; any "\r" before a break stays
  // in its line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
