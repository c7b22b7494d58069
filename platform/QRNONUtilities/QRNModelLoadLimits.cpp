#include "platform/QRNONUtilities/QRNModelLoadLimits.h"

#include <atomic>

namespace {

// The framework's process-wide settings; loads may run on the view threads
// while the application changes them.
struct LimitsState {
  std::atomic<std::uint64_t> maxFileBytes{QRNModelLoadLimits::kDefaultMaxFileBytes};
  std::atomic<std::uint64_t> maxTriangles{QRNModelLoadLimits::kDefaultMaxTriangles};
};

LimitsState& State() {
  static LimitsState state;
  return state;
}

}  // namespace

QRNModelLoadLimits GetModelLoadLimits() {
  return {State().maxFileBytes.load(), State().maxTriangles.load()};
}

void SetModelLoadLimits(const QRNModelLoadLimits& limits) {
  State().maxFileBytes = limits.maxFileBytes;
  State().maxTriangles = limits.maxTriangles;
}
