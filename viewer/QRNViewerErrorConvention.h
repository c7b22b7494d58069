// The library's error convention, in one place. A method that guards its work
// runs it here with the handlers its interface names:
// - Both: an exception of the rendering framework is logged at ERROR as
//   "ErrorCode: " + its code + its message (no separator) under the method's
//   framework tag, and the method answers the code; any other standard
//   exception is logged with its own text under the other tag, and the method
//   answers its fallback.
// - Generic: every standard exception (the framework's included) is logged
//   with its own text and the method answers its fallback.
// The fallback is read when the exception is caught, so a method can answer
// the value it had reached.
#pragma once

#include "platform/QRNGraphics/QRNGraphicsExceptions.h"

#include <exception>
#include <type_traits>
#include <utility>

namespace NimraLib {

enum class Handlers { Both, Generic };

struct ErrorTags {
  const char* framework;
  const char* other;
};

// The usual case: one tag for both handlers.
constexpr ErrorTags Tag(const char* tag) { return {tag, tag}; }

void LogFrameworkException(const char* tag, const QRNGraphicsExceptions& error);
void LogOtherException(const char* tag, const std::exception& error);

template <class Result, class Work>
Result Guarded(Handlers handlers, ErrorTags tags, const Result& fallback, Work&& work) {
  try {
    return std::forward<Work>(work)();
  } catch (const QRNGraphicsExceptions& error) {
    if (handlers == Handlers::Generic) {
      LogOtherException(tags.other, error);
      return fallback;
    }
    LogFrameworkException(tags.framework, error);
    if constexpr (std::is_same_v<Result, int>)
      return error.GetCode();
    else
      return fallback;
  } catch (const std::exception& error) {
    LogOtherException(tags.other, error);
    return fallback;
  }
}

// For methods without a result.
template <class Work>
void Guarded(Handlers handlers, ErrorTags tags, Work&& work) {
  const int none = 0;
  Guarded<int>(handlers, tags, none, [&] {
    std::forward<Work>(work)();
    return 0;
  });
}

}  // namespace NimraLib
