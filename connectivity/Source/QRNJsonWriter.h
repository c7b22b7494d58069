// Serialises JSON in the compact byte form the printers parse: no whitespace,
// integers in plain decimal, every double in the C "%g" form (at most six
// significant digits, no trailing zeros: 1.0 is "1", 1234567.0 is
// "1.23457e+06"), strings with the short escapes \" \\ \b \t \n \f \r and
// \u00XX for other control bytes, every other byte copied unchanged.
#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace VarEze {

// RapidJSON's writer prints doubles in their shortest exact form; the
// printers were made for "%g". Pass this writer to Accept by its own type so
// that its Double is the one called.
class QRNJsonWriter : public rapidjson::Writer<rapidjson::StringBuffer> {
 public:
  explicit QRNJsonWriter(rapidjson::StringBuffer& buffer)
      : rapidjson::Writer<rapidjson::StringBuffer>(buffer) {}

  // False for infinities and NaN, which JSON cannot carry.
  bool Double(double value);
};

}  // namespace VarEze
