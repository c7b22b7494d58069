// The event-driven XML reader behind the tool configuration and the job
// file: a SAX pass over a document held in memory that reports element starts
// and ends to a delegate, together with the text the element gathered.
//
// Element text: the first chunk of character data that is not blank, trimmed
// of blanks and line ends, followed by every later chunk as it comes; an
// element end sees what was gathered since the previous element end, and the
// text is dropped at every end except that of the document's root element.
//
// The documents come from files, so nothing outside them is ever read: no
// network, no external DTD, and entity declarations have no effect (a
// reference to one is not expanded).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// Element names are compared without regard to (ASCII) case.
bool SameElementName(std::string_view a, std::string_view b);

// True when the name is one of the candidates, compared as element names.
bool IsAnyOf(std::string_view name, std::initializer_list<std::string_view> candidates);

// Value words are compared without regard to case; no text matches nothing.
bool TextIs(const std::optional<std::string>& text, std::string_view word);

class VmXMLParserDelegate {
 public:
  virtual ~VmXMLParserDelegate() = default;

  virtual void didStartElement(const std::string& name) = 0;
  // text: the gathered element text; none when no non-blank text came since
  // the previous element end.
  virtual void didEndElement(const std::string& name, const std::optional<std::string>& text) = 0;
  // Called once when the document cannot be read; the default writes
  // "NSXMLParser ERROR: <description> - <reason>" to the log.
  virtual void parseErrorOccurred(const std::string& description, const std::string& reason);
};

class VmXMLParser {
 public:
  // rootElement: the element whose end keeps the gathered text.
  explicit VmXMLParser(std::string rootElement);

  // Parses the document; true when it was read to its end without an error.
  // On false the delegate has seen parseErrorOccurred and whatever it
  // gathered before must not be used.
  bool parse(const char* data, std::size_t size, VmXMLParserDelegate& delegate);

  // Description of the error of the last failed parse; empty after success.
  const std::string& errorDescription() const { return errorDescription_; }

 private:
  struct Pass;

  std::string rootElement_;
  std::string errorDescription_;
};
