/*
 * Wraps a libxml2 text reader as a pull parser over XML held in memory. Next moves node by node,
 * and node, Is, Attribute, Text and depth describe the current node. Parser errors print nothing
 * and only the first error's line is kept, which FaultPlace turns into text. Once Next has failed
 * it keeps returning false.
 */
#include "workbook/XmlPull.h"

#include <libxml/xmlreader.h>

#include <climits>
#include <string>

namespace vd::dialumdb {
namespace {

xmlTextReaderPtr Reader(void* reader) {
  return static_cast<xmlTextReaderPtr>(reader);
}
const xmlChar* Chars(std::string_view text) {
  return reinterpret_cast<const xmlChar*>(text.data());
}
std::string_view View(const xmlChar* text) {
  return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// The parser's messages are English text about bytes of the file, some of them quoted raw; they
// are kept from stderr, and the line of the first one is what the user is told.
extern "C" void OnParserError(void* self, xmlErrorPtr error) {
  if (error) vd::dialumdb::XmlPull::NoteFault(self, error->line);
}
extern "C" void OnGenericError(void*, const char*, ...) {}

}  // namespace

void XmlPull::NoteFault(void* self, int line) {
  auto* pull = static_cast<XmlPull*>(self);
  // Only the first fault's line is kept.
  if (pull->faultLine_ == 0) pull->faultLine_ = line;
}

std::string XmlPull::FaultPlace() const {
  return faultLine_ > 0 ? " (line " + std::to_string(faultLine_) + ")" : std::string();
}

// libxml2 takes the length as an int, so larger input fails at once instead of being cut short.
// XML_PARSE_NONET stops any network fetch.
XmlPull::XmlPull(std::string_view xml)
    : reader_(xml.size() > INT_MAX
                  ? nullptr
                  : xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)) {
  failed_ = reader_ == nullptr;
  // The generic handler is not tied to this reader; it is set on each construction so that stray
  // messages are swallowed.
  xmlSetGenericErrorFunc(nullptr, OnGenericError);
  if (reader_) xmlTextReaderSetStructuredErrorHandler(Reader(reader_), OnParserError, this);
}

XmlPull::~XmlPull() {
  if (reader_) xmlFreeTextReader(Reader(reader_));
}

bool XmlPull::Next() {
  if (failed_) return false;
  // xmlTextReaderRead returns 1 for a node, 0 at the end and -1 on error; only -1 sets failed_.
  const int result = xmlTextReaderRead(Reader(reader_));
  failed_ = result < 0;
  return result == 1;
}

XmlPull::Node XmlPull::node() const {
  switch (xmlTextReaderNodeType(Reader(reader_))) {
    case XML_READER_TYPE_ELEMENT:
      return Node::Start;
    case XML_READER_TYPE_END_ELEMENT:
      return Node::End;
    case XML_READER_TYPE_TEXT:
    case XML_READER_TYPE_CDATA:
    // Whitespace-only nodes count as text, so spaces inside a <t> are kept.
    case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
    case XML_READER_TYPE_WHITESPACE:
      return Node::Text;
    default:
      return Node::Other;
  }
}

bool XmlPull::Is(std::string_view ns, std::string_view local) const {
  const Node n = node();
  // Only elements have names. An element with no namespace compares as empty.
  if (n != Node::Start && n != Node::End) return false;
  return View(xmlTextReaderConstLocalName(Reader(reader_))) == local &&
         View(xmlTextReaderConstNamespaceUri(Reader(reader_))) == ns;
}

bool XmlPull::IsEmptyElement() const {
  return xmlTextReaderIsEmptyElement(Reader(reader_)) == 1;
}

int XmlPull::depth() const {
  return xmlTextReaderDepth(Reader(reader_));
}

std::optional<std::string> XmlPull::Attribute(std::string_view ns, std::string_view local) const {
  const std::string name(local);
  const std::string space(ns);
  // With an empty ns the attribute is found by its plain name. The copy libxml2 returns is
  // released here with xmlFree.
  xmlChar* value = ns.empty()
                       ? xmlTextReaderGetAttribute(Reader(reader_), Chars(name))
                       : xmlTextReaderGetAttributeNs(Reader(reader_), Chars(name), Chars(space));
  if (!value) return std::nullopt;
  std::string text(View(value));
  xmlFree(value);
  return text;
}

std::string XmlPull::Text() const {
  return std::string(View(xmlTextReaderConstValue(Reader(reader_))));
}

std::size_t WholeNumberOr(const std::optional<std::string>& text, std::size_t fallback) {
  // At most nine digits are read, so the value stays under a billion. "12" gives 12, but "-1",
  // "1e3" or empty text give fallback.
  if (!text || text->empty() || text->size() > 9) return fallback;
  std::size_t value = 0;
  for (const char c : *text) {
    if (c < '0' || c > '9') return fallback;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

}  // namespace vd::dialumdb
