// A printer's error (or the codec's): what an error response carries.
#pragma once

#include <cstdint>
#include <string>

namespace VarEze {

// Code 0 means that no error code was received: callers make a fresh record
// for each message and test errorCode to tell an error answer from other
// failures.
struct QRNMsgErrorPayload {
  std::int32_t errorCode = 0;      // "error_code" / "EC"
  std::int32_t errorCategory = 0;  // "error_category"; the Korvo 2 sends none
  std::string errorMessage;        // "error_msg" / "EM"

  bool operator==(const QRNMsgErrorPayload&) const = default;
};

}  // namespace VarEze
