#ifndef XMLPARSEFAILURE_H
#define XMLPARSEFAILURE_H

#include <libxml++/exceptions/exception.h>

#include <string>

namespace Model {

// A file the XML parser gave up on is refused whole, for the parser's reason.
namespace XmlParseFailure {

// Prints the parser's exception to standard error and answers the reason to
// refuse the file with: the parser's text on one line (its texts end with
// line breaks and may span several, a message box shows one sentence), or a
// plain reason when the parser gave none.
std::string refusal(const xmlpp::exception& error);

}  // namespace XmlParseFailure

}  // namespace Model

#endif
