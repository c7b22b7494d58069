#include "platform/QRNONUtilities/QRNModelLoadLimits.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

// A positive whole number from the environment, else the default.
std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (!text) return fallback;
  std::uint64_t value = 0;
  const char* end = text + std::strlen(text);
  const auto [ptr, ec] = std::from_chars(text, end, value);
  return ec == std::errc() && ptr == end && value > 0 ? value : fallback;
}

// The framework's process-wide settings; loads may run on the view threads
// while the application changes them.
struct LimitsState {
  std::atomic<std::uint64_t> maxFileBytes{
      FromEnvironment("VELMORA_MODEL_MAX_FILE_BYTES", QRNModelLoadLimits::kDefaultMaxFileBytes)};
  std::atomic<std::uint64_t> maxTriangles{
      FromEnvironment("VELMORA_MODEL_MAX_TRIANGLES", QRNModelLoadLimits::kDefaultMaxTriangles)};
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
