// Serialises JSON in the compact byte form the printers parse: no whitespace,
// integers in plain decimal, every double in the C "%g" form (at most six
// significant digits, no trailing zeros: 1.0 is "1", 1234567.0 is
// "1.23457e+06"), strings with the short escapes \" \\ \b \t \n \f \r and
// \u00XX for other control bytes, every other byte copied unchanged.
#pragma once

#include <rapidjson/document.h>

#include <string>

namespace VarEze {

// Writes straight into a string, without RapidJSON's writer and string
// buffer: their stacks start unallocated, and RapidJSON 1.1.0 adds to the
// null pointer on their first use, which UndefinedBehaviorSanitizer reports.
class QRNJsonWriter {
 public:
  // Appends the value's text; false, with the text written up to it, at an
  // infinity or NaN, which JSON cannot carry.
  static bool Write(const rapidjson::Value& value, std::string& text);

 private:
  static void WriteString(const char* bytes, std::size_t size, std::string& text);
};

}  // namespace VarEze
