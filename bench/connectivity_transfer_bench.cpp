// File-transfer throughput over loopback: a file put through the library
// (PUT_FILE, data connection, 8-byte length, 1024-byte blocks) to a
// simulated printer in a child process, against a plain blocking socket
// copy of the same bytes in 1024-byte writes to a reader that drops them.
// Prints MB/s and the CPU seconds of this process for each, and the ratio.
//
//   connectivity_transfer_bench [MEGABYTES] [RUNS]     (50 and 3 by default)
#include "bench/connectivity_bench_support.h"

#include "connectivity/Source/QRNCommandManager.h"
#include "connectivity/Source/QRNDeviceManager.h"
#include "connectivity/Source/QRNFileTransferMetaData.h"
#include "connectivity/Source/QRNTransportSettings.h"
#include "connectivity/Source/QRNVarEzeManager.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

using namespace VarEze;
using namespace connectivity_bench;

constexpr char kPrinterAddress[] = "127.0.1.1";
constexpr char kCopyAddress[] = "127.0.1.2";
constexpr std::uint16_t kCopyPort = 30399;
constexpr std::size_t kBlock = 1024;

// One run's wall time and the processor seconds spent during it; the two stay together, so a
// chosen run reports its own CPU figure.
struct Figures {
  double seconds = 0;
  double cpu = 0;
};

// A reader that drops what it reads, in a child process, and the copy.
Figures PlainCopy(const std::string& bytes) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(kCopyPort);
  inet_pton(AF_INET, kCopyAddress, &where.sin_addr);
  const int yes = 1;
  // Each run binds the same port again; with this option an earlier connection still in TIME_WAIT
  // does not make bind fail.
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // Listening starts before the fork, so the parent's connect cannot come too early: the kernel
  // queues the connection even if the child has not reached accept yet.
  if (bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
      listen(listener, 1) != 0) {
    std::perror("plain copy: listen");
    std::exit(1);
  }
  const pid_t reader = fork();
  if (reader == 0) {
    const int connection = accept(listener, nullptr, nullptr);
    std::vector<char> buffer(64 * 1024);
    while (read(connection, buffer.data(), buffer.size()) > 0) {
    }
    // Leaves without running the exit handlers or flushing the stdio buffers that the child
    // inherited from the parent.
    _exit(0);
  }
  close(listener);
  const int writer = socket(AF_INET, SOCK_STREAM, 0);
  if (connect(writer, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
    std::perror("plain copy: connect");
    std::exit(1);
  }
  Figures figures;
  const double cpuBefore = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  // 50 MB is 52,428,800 bytes, so 51,200 blocks; the min would shorten a last block that did not
  // fill 1024 bytes.
  for (std::size_t offset = 0; offset < bytes.size(); offset += kBlock) {
    const std::size_t size = std::min(kBlock, bytes.size() - offset);
    std::size_t sent = 0;
    // send may take fewer bytes than asked, so the rest of the block is sent before the next one
    // starts.
    while (sent < size) {
      const ssize_t count = send(writer, bytes.data() + offset + sent, size - sent, 0);
      if (count <= 0) std::exit(1);
      sent += static_cast<std::size_t>(count);
    }
  }
  // Ends the stream while keeping the other direction open: the reader's read returns 0 and it
  // exits, which ends the read below. The time therefore runs until the reader has drained
  // everything, not just until the last bytes sit in a socket buffer.
  shutdown(writer, SHUT_WR);
  char ignored;
  while (read(writer, &ignored, 1) > 0) {
  }
  figures.seconds = SecondsSince(start);
  figures.cpu = CpuSeconds() - cpuBefore;
  close(writer);
  // The child holds its own copy of the listening socket, so the port is free for the next run's
  // bind only once it has ended.
  waitpid(reader, nullptr, 0);
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number gives 0 from atoi and so becomes 1; 5000 becomes 1024.
  const std::size_t megabytes = argc > 1 ? std::max(1, std::min(1024, std::atoi(argv[1]))) : 50;
  const int runs = argc > 2 ? std::max(1, std::min(20, std::atoi(argv[2]))) : 3;
  std::string bytes(megabytes << 20, '\0');
  // Bytes 0, 1, 2 and 8 become 0, 3, 7 and 31; the pattern repeats every 2048 bytes.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 31) >> 3);
  const std::string path = "/tmp/connectivity_transfer_bench_" + std::to_string(getpid());
  {
    // The inner scope closes the stream, so the whole file is written out before a put reads it.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // The plain copies first: the library's threads are not running yet, and
  // the fork of the reader must come before them.
  std::vector<Figures> plain;
  for (int run = 0; run < runs; ++run) plain.push_back(PlainCopy(bytes));

  printer_sim::SimulatorOptions printer;
  printer.address = kPrinterAddress;
  printer.dataPort = 0;
  // Like the plain copy's reader, the printer drops what it reads.
  printer.discardFiles = true;
  SimulatorProcess simulator({printer});
  if (!simulator.Ok()) return 1;

  QRNVarEzeManager* library = QRNVarEzeManager::InitializeVarEzeArchitecture(LogLevel::Error);
  QRNCommandManager* commands = library->GetCommandManagerInstance();
  CodeCounter& codes = CodeCounter::Instance();
  codes.Attach(*QRNConnectivityManager::GetInstance());
  std::string address = kPrinterAddress;
  setenv(kQRNDiscoveryTargetVariable, kPrinterAddress, 1);
  commands->ExecuteManuallyAddDeviceCommand(&address);
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  // A negative index means the address is not in the table yet. The loop also ends at the
  // deadline, so the index is looked up again and checked below.
  while (QRNDeviceManager::GetInstance()->GetDeviceIndexLocation(address) < 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  commands->ExecuteStopDeviceDiscoveryCommand(nullptr);
  int index = QRNDeviceManager::GetInstance()->GetDeviceIndexLocation(address);
  if (index < 0) return 1;
  commands->ExecuteDeviceConnectCommand(&index);
  if (!codes.WaitFor(static_cast<int>(QRNVitalParameterCode::DEVICE_CONNECTED), 1)) return 1;

  const int succeeded = static_cast<int>(QRNVitalParameterCode::FILE_TRANSFER_SUCCEEDED);
  std::vector<Figures> library_runs;
  for (int run = 0; run < runs; ++run) {
    QRNFileTransferMetaData file{index,
                                 path,
                                 "bench" + std::to_string(run) + ".korvo3",
                                 bytes.size(),
                                 QRNFileTransferType{3445},
                                 ""};
    Figures figures;
    const double cpuBefore = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    commands->ExecuteRequestFilePutSessionCommand(&file);
    // The count runs on across puts, so run 0 waits for 1 success and run 2 for 3. Waiting here
    // also keeps the puts from overlapping.
    if (!codes.WaitFor(succeeded, run + 1)) {
      std::fprintf(stderr, "put %d did not succeed\n", run);
      return 1;
    }
    figures.seconds = SecondsSince(start);
    figures.cpu = CpuSeconds() - cpuBefore;
    library_runs.push_back(figures);
  }
  // Every put reads this same file, so it goes only after the last one.
  std::remove(path.c_str());

  // Picks the run with the shortest wall time. The list must not be empty, which holds because
  // runs is at least 1.
  const auto best = [](const std::vector<Figures>& all) {
    return *std::min_element(all.begin(), all.end(), [](const Figures& a, const Figures& b) {
      return a.seconds < b.seconds;
    });
  };
  const double size = static_cast<double>(megabytes);
  const Figures copy = best(plain);
  const Figures put = best(library_runs);
  std::printf("file                     %zu MB, best of %d\n", megabytes, runs);
  std::printf("plain 1024-byte copy     %.1f MB/s, %.3f CPU s\n", size / copy.seconds, copy.cpu);
  std::printf("library put              %.1f MB/s, %.3f CPU s\n", size / put.seconds, put.cpu);
  // The size cancels out of the two speeds, leaving the times inverted: a copy of 0.05 s against a
  // put of 0.10 s prints 50 %.
  std::printf("library / plain          %.0f %%\n", 100.0 * copy.seconds / put.seconds);
  QRNDeviceManager::GetInstance()->ClearDeviceTable();
  return 0;
}
