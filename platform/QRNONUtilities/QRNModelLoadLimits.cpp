/*
 * Keeps one shared settings object for the process and hands out copies of what it holds, so a
 * load works on values that no later change can alter under it. The numeric limits are separate
 * atomics, read and written without a lock, while the program paths and the last start failure
 * share one mutex. The two time functions touch no shared state: they turn a file's size and a
 * given set of limits into milliseconds, which ReadInReaderProcess uses as its deadline and as the
 * processor bound it sends to the reader.
 */
#include "platform/QRNONUtilities/QRNModelLoadLimits.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/Foundation/BundlePath.h"

namespace {

constexpr const char* kReaderProgramName = "velmora-model-reader";
constexpr const char* k3dmReaderProgramName = "velmora-3dm-reader";

// A positive whole number from the environment, else the default.
std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (!text) return fallback;
  std::uint64_t value = 0;
  // The whole text must be digits: "50MB" stops short of end, an empty text or a sign fails at
  // once, and a number beyond 64 bits reports out of range. Each of these, and 0, gives the
  // fallback.
  const char* end = text + std::strlen(text);
  const auto [ptr, ec] = std::from_chars(text, end, value);
  return ec == std::errc() && ptr == end && value > 0 ? value : fallback;
}

// A reader beside the running program, as the slicing tool's folder is.
std::string BesideTheProgram(const char* name) {
  const std::string folder = Foundation::ExecutableDirectory();
  // An unknown folder must give an empty path, which callers take as having no reader, and not "/"
  // plus the name, a program in the root folder.
  return folder.empty() ? std::string() : folder + "/" + name;
}

std::string DefaultReaderProgram() {
  const char* text = std::getenv("VELMORA_MODEL_READER");
  // A variable set to nothing counts as unset.
  if (text && *text) return text;
  return BesideTheProgram(kReaderProgramName);
}

// The framework's process-wide settings, and the last reader program that
// could not be started; loads may run on the view threads while the
// application changes them.
struct SettingsState {
  // The environment is read once, when the state is built; changing these two variables later has
  // no effect.
  std::atomic<std::uint64_t> maxFileBytes{
      FromEnvironment("VELMORA_MODEL_MAX_FILE_BYTES", QRNModelLoadLimits::kDefaultMaxFileBytes)};
  std::atomic<std::uint64_t> maxTriangles{
      FromEnvironment("VELMORA_MODEL_MAX_TRIANGLES", QRNModelLoadLimits::kDefaultMaxTriangles)};
  std::atomic<std::uint64_t> readerMilliseconds{QRNModelLoadLimits::kDefaultReaderMilliseconds};
  std::atomic<std::uint64_t> readerMemoryBytes{QRNModelLoadLimits::kDefaultReaderMemoryBytes};
  std::atomic<std::uint64_t> maxMeshes{QRNModelLoadLimits::kDefaultMaxMeshes};
  std::atomic<std::uint64_t> readerMillisecondsPerMiB{
      QRNModelLoadLimits::kDefaultReaderMillisecondsPerMiB};
  std::atomic<std::uint64_t> reader3dmProcessorMilliseconds{
      QRNModelLoadLimits::kDefault3dmReaderProcessorMilliseconds};
  std::atomic<std::uint64_t> reader3dmProcessorMillisecondsPerMiB{
      QRNModelLoadLimits::kDefault3dmReaderProcessorMillisecondsPerMiB};
  std::mutex programLock;
  // Set by SetModelReaderProgram and SetModel3dmReaderProgram; until then
  // the defaults, looked up at each use.
  std::optional<std::string> program;
  // An optional, since an empty path that was set differs from none set: it turns the reader off
  // instead of bringing back the default.
  std::optional<std::string> program3dm;
  std::optional<QRNModelReaderStartFailure> lastStartFailure;
};

// A reader program's time for a file of file_bytes beyond its floor, in
// whole MiB rounded up.
std::uint64_t PerMiB(const QRNModelLoadLimits& limits, std::uint64_t file_bytes) {
  // The low 20 bits are the part of a MiB left over: 1.5 MiB counts as 1 + 1 = 2, an empty file as
  // 0.
  const std::uint64_t mebibytes = (file_bytes >> 20) + ((file_bytes & 0xFFFFF) != 0);
  return mebibytes * limits.readerMillisecondsPerMiB;
}

// milliseconds_per_mib for each MiB of file_bytes, a part of one for a
// part, rounded up to the millisecond.
std::uint64_t InProportion(std::uint64_t milliseconds_per_mib, std::uint64_t file_bytes) {
  // Only the part below one MiB is multiplied before the shift, which keeps the product small. At
  // 250 ms per MiB, 1.5 MiB gives 250 + 125 = 375 ms, and a single byte 1 ms.
  const std::uint64_t part = ((file_bytes & 0xFFFFF) * milliseconds_per_mib + 0xFFFFF) >> 20;
  return (file_bytes >> 20) * milliseconds_per_mib + part;
}

SettingsState& State() {
  // Built on the first call, under the language's own guard against two threads doing so at once.
  static SettingsState state;
  return state;
}

}  // namespace

QRNModelLoadLimits GetModelLoadLimits() {
  SettingsState& state = State();
  // Filled by position, so the order must follow the fields of QRNModelLoadLimits; all are of one
  // type, and the compiler would accept a swap.
  return {state.maxFileBytes.load(),
          state.maxTriangles.load(),
          state.readerMilliseconds.load(),
          state.readerMemoryBytes.load(),
          state.maxMeshes.load(),
          state.readerMillisecondsPerMiB.load(),
          state.reader3dmProcessorMilliseconds.load(),
          state.reader3dmProcessorMillisecondsPerMiB.load()};
}

// Overwrites every limit, so a caller changing one starts from GetModelLoadLimits. Values are
// stored as given, zero included.
void SetModelLoadLimits(const QRNModelLoadLimits& limits) {
  SettingsState& state = State();
  state.maxFileBytes = limits.maxFileBytes;
  state.maxTriangles = limits.maxTriangles;
  state.readerMilliseconds = limits.readerMilliseconds;
  state.readerMemoryBytes = limits.readerMemoryBytes;
  state.maxMeshes = limits.maxMeshes;
  state.readerMillisecondsPerMiB = limits.readerMillisecondsPerMiB;
  state.reader3dmProcessorMilliseconds = limits.reader3dmProcessorMilliseconds;
  state.reader3dmProcessorMillisecondsPerMiB = limits.reader3dmProcessorMillisecondsPerMiB;
}

std::uint64_t ReaderMilliseconds(const QRNModelLoadLimits& limits, std::uint64_t file_bytes) {
  return limits.readerMilliseconds + PerMiB(limits, file_bytes);
}

std::uint64_t ReaderProcessorMilliseconds(const QRNModelLoadLimits& limits, QRNModelFormat format,
                                          std::uint64_t file_bytes) {
  // With the defaults, a 3DM file of 1.5 MiB gets 3,000 + 375 = 3,375 ms of processor time,
  // against 32,000 ms of wall time.
  if (format != QRNModelFormat::ThreeDM) return ReaderMilliseconds(limits, file_bytes);
  return limits.reader3dmProcessorMilliseconds +
         InProportion(limits.reader3dmProcessorMillisecondsPerMiB, file_bytes);
}

std::string ModelReaderProgram() {
  SettingsState& state = State();
  const std::lock_guard lock(state.programLock);
  // The string is copied while the lock is held, as another thread may be replacing it.
  return state.program ? *state.program : DefaultReaderProgram();
}

void SetModelReaderProgram(const std::string& path) {
  SettingsState& state = State();
  const std::lock_guard lock(state.programLock);
  state.program = path;
}

std::string Model3dmReaderProgram() {
  SettingsState& state = State();
  const std::lock_guard lock(state.programLock);
  // Unlike the other reader, this one has no environment variable.
  return state.program3dm ? *state.program3dm : BesideTheProgram(k3dmReaderProgramName);
}

void SetModel3dmReaderProgram(const std::string& path) {
  SettingsState& state = State();
  const std::lock_guard lock(state.programLock);
  state.program3dm = path;
}

std::optional<QRNModelReaderStartFailure> LastModelReaderStartFailure() {
  SettingsState& state = State();
  const std::lock_guard lock(state.programLock);
  return state.lastStartFailure;
}

void SetLastModelReaderStartFailure(QRNModelReaderStartFailure failure) {
  SettingsState& state = State();
  const std::lock_guard lock(state.programLock);
  // Replaces the failure before it; a later start that succeeds does not clear it.
  state.lastStartFailure = std::move(failure);
}
