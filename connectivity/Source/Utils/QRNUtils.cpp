/*
 * Two independent string helpers, one for cutting paths down to a name and one for checking
 * address text.
 */
#include "connectivity/Source/Utils/QRNUtils.h"

#include <boost/regex.hpp>

namespace VarEze {

std::string QRNUtils::ExtractFileName(const std::string& path) {
  const std::string::size_type separator = path.find_last_of("/\\");
  if (separator == std::string::npos) return path;
  // A trailing separator makes this substr(size()), which is valid and yields an empty string.
  return path.substr(separator + 1);
}

bool QRNUtils::ValidateIPv4(const std::string& text) {
  // Each group is one number 0..255 without a leading zero.
  static const boost::regex kDottedQuad(
      "\\b(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]?|0)\\."
      "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]?|0)\\."
      "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]?|0)\\."
      "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]?|0)\\b",
      boost::regex::perl);
  return boost::regex_match(text, kDottedQuad);
}

}  // namespace VarEze
