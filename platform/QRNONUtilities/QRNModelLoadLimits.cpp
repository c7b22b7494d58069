#include "platform/QRNONUtilities/QRNModelLoadLimits.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/Foundation/BundlePath.h"

namespace {

constexpr const char* kReaderProgramName = "velmora-model-reader";
constexpr const char* k3dmReaderProgramName = "velmora-3dm-reader";

// A positive whole number from the environment, else the default.
std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (!text) return fallback;
  std::uint64_t value = 0;
  const char* end = text + std::strlen(text);
  const auto [ptr, ec] = std::from_chars(text, end, value);
  return ec == std::errc() && ptr == end && value > 0 ? value : fallback;
}

// A reader beside the running program, as the slicing tool's folder is.
std::string BesideTheProgram(const char* name) {
  const std::string folder = Foundation::ExecutableDirectory();
  return folder.empty() ? std::string() : folder + "/" + name;
}

std::string DefaultReaderProgram() {
  const char* text = std::getenv("VELMORA_MODEL_READER");
  if (text && *text) return text;
  return BesideTheProgram(kReaderProgramName);
}

// The framework's process-wide settings; loads may run on the view threads
// while the application changes them.
struct SettingsState {
  std::atomic<std::uint64_t> maxFileBytes{
      FromEnvironment("VELMORA_MODEL_MAX_FILE_BYTES", QRNModelLoadLimits::kDefaultMaxFileBytes)};
  std::atomic<std::uint64_t> maxTriangles{
      FromEnvironment("VELMORA_MODEL_MAX_TRIANGLES", QRNModelLoadLimits::kDefaultMaxTriangles)};
  std::atomic<std::uint64_t> readerMilliseconds{QRNModelLoadLimits::kDefaultReaderMilliseconds};
  std::atomic<std::uint64_t> readerMemoryBytes{QRNModelLoadLimits::kDefaultReaderMemoryBytes};
  std::mutex programLock;
  std::string program = DefaultReaderProgram();
  std::string program3dm = BesideTheProgram(k3dmReaderProgramName);
};

SettingsState& State() {
  static SettingsState state;
  return state;
}

}  // namespace

QRNModelLoadLimits GetModelLoadLimits() {
  SettingsState& state = State();
  return {state.maxFileBytes.load(), state.maxTriangles.load(), state.readerMilliseconds.load(),
          state.readerMemoryBytes.load()};
}

void SetModelLoadLimits(const QRNModelLoadLimits& limits) {
  SettingsState& state = State();
  state.maxFileBytes = limits.maxFileBytes;
  state.maxTriangles = limits.maxTriangles;
  state.readerMilliseconds = limits.readerMilliseconds;
  state.readerMemoryBytes = limits.readerMemoryBytes;
}

std::string ModelReaderProgram() {
  SettingsState& state = State();
  const std::lock_guard lock(state.programLock);
  return state.program;
}

void SetModelReaderProgram(const std::string& path) {
  SettingsState& state = State();
  const std::lock_guard lock(state.programLock);
  state.program = path;
}

std::string Model3dmReaderProgram() {
  SettingsState& state = State();
  const std::lock_guard lock(state.programLock);
  return state.program3dm;
}

void SetModel3dmReaderProgram(const std::string& path) {
  SettingsState& state = State();
  const std::lock_guard lock(state.programLock);
  state.program3dm = path;
}
