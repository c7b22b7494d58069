#include "platform/QRNONUtilities/QRNModelReaderChild.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/Foundation/PositionalIo.h"
#include "platform/QRNONUtilities/ModelLoadError.h"
#include "platform/lifeline/peer_lifeline.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define QRN_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QRN_SANITIZED 1
#endif

namespace {

enum ExitStatus { kRequestRefused = 2, kFileUnread = 3, kReplyUnwritten = 4, kOverMemory = 5 };

void Limit(int resource, std::uint64_t soft, std::uint64_t hard) {
  const rlimit limit{static_cast<rlim_t>(soft), static_cast<rlim_t>(hard)};
  setrlimit(resource, &limit);
}

#ifdef QRN_SANITIZED
// The resident size, checked every few milliseconds.
[[noreturn]] void WatchMemory(std::uint64_t bytes) {
  const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  for (;;) {
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      unsigned long long size = 0, resident = 0;
      const int read = std::fscanf(statm, "%llu %llu", &size, &resident);
      std::fclose(statm);
      if (read == 2 && resident * page > bytes) _exit(kOverMemory);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}
#endif

// Every bound before the file is read. A crash leaves no core file.
void BoundSelf(const QRNModelReaderRequest& request) {
  Limit(RLIMIT_CORE, 0, 0);
  const std::uint64_t seconds = (request.milliseconds + 999) / 1000;
  Limit(RLIMIT_CPU, seconds, seconds + 1);
#ifdef QRN_SANITIZED
  // A sanitizer reserves terabytes of address space for its shadow memory
  // before main, so no address-space bound can hold: the resident size is
  // watched instead.
  std::thread(WatchMemory, request.memoryBytes).detach();
#else
  Limit(RLIMIT_AS, request.memoryBytes, request.memoryBytes);
#endif
}

bool ReadFile(std::uint64_t size, std::unique_ptr<std::uint8_t[]>& bytes) {
  bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
  return Foundation::ReadFullyAt(STDIN_FILENO, bytes.get(), size, 0);
}

bool WriteAll(const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

void ModelReaderMain(int argc, char** argv, const QRNModelReaderFunction& read) {
  QRNModelReaderRequest request;
  if (argc < 1 || !ReadReaderRequest(argc - 1, argv + 1, request)) _exit(kRequestRefused);
  BoundSelf(request);
  // Ends with the application (SIGTERM, at its default here), not with the
  // bounds, once the application is gone.
  peer_lifeline::stopWhenStarterEnds();
  std::vector<QRNRawMesh> meshes;
  int status = kModelLoadSuccess;
  try {
    std::unique_ptr<std::uint8_t[]> file;
    if (!ReadFile(request.fileBytes, file)) _exit(kFileUnread);
    status = read(request, {file.get(), request.fileBytes}, meshes);
  } catch (const std::bad_alloc&) {
    status = kModelLoadReadError;
  } catch (const std::exception&) {
    status = kModelLoadMalformed;
  }
  if (status != kModelLoadSuccess) meshes.clear();
  // _exit: nothing the reader left behind is worth the time to free, and
  // no exit handler of a library runs.
  _exit(WriteAll(WriteMeshReply(status, meshes)) ? 0 : kReplyUnwritten);
}
