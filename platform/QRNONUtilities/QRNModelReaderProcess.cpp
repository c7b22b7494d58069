#include "platform/QRNONUtilities/QRNModelReaderProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/QRNONUtilities/ModelLoadError.h"
#include "platform/QRNONUtilities/QRNModelReaderProtocol.h"
#include "platform/QRNONUtilities/QRNUniqueFd.h"
#include "platform/lifeline/peer_lifeline.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Room in a reply beyond its triangles: names and counts of many meshes.
constexpr std::uint64_t kReplyHeadroom = 16 << 20;
// A triangle's share of the largest reply: three indexes and at most three
// vertices of their own, each with its coordinates and colour.
constexpr std::uint64_t kReplyBytesPerTriangle = 3 * 4 + 3 * (3 * 4 + 4);
constexpr std::size_t kReadBlock = 1 << 20;

// The started program: killed and reaped on every way out, unless it was
// reaped already.
class Child {
 public:
  explicit Child(pid_t pid) : m_pid(pid) {}
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  // True once the program ended by then, with its wait status.
  bool WaitUntil(Clock::time_point deadline, int& status) {
    for (;;) {
      const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
      if (done == m_pid) {
        m_pid = 0;
        return true;
      }
      if (done < 0 && errno == ECHILD) {
        m_pid = 0;  // reaped by someone else: its number may be another's now
        return false;
      }
      if (done < 0 && errno != EINTR) return false;
      if (Clock::now() >= deadline) return false;
      // It closed its output and is ending: a millisecond or two.
      ::poll(nullptr, 0, 1);
    }
  }

 private:
  pid_t m_pid;
};

// A posix_spawn object, destroyed with its owner.
template <class T, int (*Init)(T*), int (*Destroy)(T*)>
class SpawnObject {
 public:
  SpawnObject() { Init(&m_value); }
  SpawnObject(const SpawnObject&) = delete;
  SpawnObject& operator=(const SpawnObject&) = delete;
  ~SpawnObject() { Destroy(&m_value); }
  T* get() { return &m_value; }

 private:
  T m_value;
};
using SpawnActions = SpawnObject<posix_spawn_file_actions_t, posix_spawn_file_actions_init,
                                 posix_spawn_file_actions_destroy>;
using SpawnAttributes =
    SpawnObject<posix_spawnattr_t, posix_spawnattr_init, posix_spawnattr_destroy>;

// A program the system could not run: the exit status of its loader (a
// library it needs is missing) or of a shell that found no program.
constexpr int kExitNotRun = 127;

int NotStarted(const std::string& program, std::string reason) {
  SetLastModelReaderStartFailure({program, std::move(reason)});
  return kModelLoadReaderNotStarted;
}

// The program's descriptor of its lifeline (platform/lifeline/peer_lifeline.h):
// the read end of a pipe whose write end only the loading thread holds, as
// long as the program runs. However the application ends (killed among
// others), the system closes the write end, the pipe reads as ended and the
// program ends then, rather than read on until its own bounds end it; no
// start can miss it, as a signal sent at the parent's death could be.
constexpr int kLifelineDescriptor = STDERR_FILENO + 1;

// The application's environment for the program, with the lifeline named
// in it (in place of any the application was handed itself). entry holds
// the text of that one.
std::vector<char*> ProgramEnvironment(std::string& entry) {
  const std::string name = std::string(peer_lifeline::kVariable) + "=";
  entry = name + std::to_string(kLifelineDescriptor);
  std::vector<char*> environment;
  for (char** variable = environ; variable && *variable; ++variable)
    if (std::string_view(*variable).substr(0, name.size()) != name)
      environment.push_back(*variable);
  environment.push_back(entry.data());
  environment.push_back(nullptr);
  return environment;
}

// Starts the program with input as its standard input, output as its
// standard output and lifeline as its lifeline: its process, or 0 with
// error set to why it could not be started.
pid_t Start(const std::string& program, const std::vector<std::string>& arguments, int input,
            int output, int lifeline, int& error) {
  SpawnActions actions;
  posix_spawn_file_actions_adddup2(actions.get(), input, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(actions.get(), output, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(actions.get(), lifeline, kLifelineDescriptor);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // Nothing else of the application's reaches the reader, whether or not
  // whoever opened it asked for that.
  posix_spawn_file_actions_addclosefrom_np(actions.get(), kLifelineDescriptor + 1);
#endif
  // The thread that loads may block signals, and the application may
  // ignore some: the program starts with none blocked and these at their
  // defaults (its CPU bound is SIGXCPU).
  SpawnAttributes attributes;
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGXCPU, SIGXFSZ, SIGCHLD, SIGINT, SIGQUIT, SIGHUP, SIGTERM})
    sigaddset(&defaults, signal);
  posix_spawnattr_setsigmask(attributes.get(), &none);
  posix_spawnattr_setsigdefault(attributes.get(), &defaults);
  posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::string lifeline_entry;
  std::vector<char*> environment = ProgramEnvironment(lifeline_entry);
  pid_t pid = 0;
  // The program's own failure to start (missing, not executable, not a
  // program) comes back here, as the error of its exec.
  error = posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), argv.data(),
                      environment.data());
  return error == 0 ? pid : 0;
}

int Remaining(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60'000));
}

// The whole of the program's output, read until it closes it; false when
// the time is over or the output grows past max_bytes.
bool ReadOutput(int fd, Clock::time_point deadline, std::uint64_t max_bytes,
                std::vector<std::uint8_t>& out) {
  std::size_t size = 0;
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, Remaining(deadline));
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) return false;
    if (polled == 0) {
      if (Clock::now() >= deadline) return false;
      continue;
    }
    if (out.size() - size < kReadBlock) out.resize(size + kReadBlock);
    const ssize_t n = ::read(fd, out.data() + size, out.size() - size);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return false;
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
    if (size > max_bytes) return false;
  }
  out.resize(size);
  return true;
}

// The statuses a reply may carry; any other is no answer of the program's.
bool IsReplyStatus(int status) {
  return status == kModelLoadSuccess || status == kModelLoadReadError ||
         status == kModelLoadMalformed || status == kModelLoadBadModel ||
         status == kModelLoadNoMesh || status == kModelLoadTooManyTriangles;
}

}  // namespace

int ReadInReaderProcess(QRNModelFormat format, int fd, std::uint64_t file_bytes,
                        const QRNModelLoadLimits& limits, std::vector<QRNRawMesh>& meshes) {
  const std::string program =
      format == QRNModelFormat::ThreeDM ? Model3dmReaderProgram() : ModelReaderProgram();
  if (program.empty()) return NotStarted(program, "no reader program is known");
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(ReaderMilliseconds(limits, file_bytes));

  // The program's own descriptor of the file, its output pipe and its
  // lifeline, none of them on a descriptor the program gets another on
  // (stdin, stdout and stderr may be closed here).
  const auto above = [](int descriptor) {
    return ::fcntl(descriptor, F_DUPFD_CLOEXEC, kLifelineDescriptor + 1);
  };
  QRNUniqueFd input(above(fd));
  int ends[2];
  if (input.get() < 0 || ::pipe2(ends, O_CLOEXEC) != 0) return kModelLoadReadError;
  QRNUniqueFd reply(ends[0]), reply_end(ends[1]);
  QRNUniqueFd output(above(reply_end.get()));
  reply_end.Close();
  if (output.get() < 0 || ::pipe2(ends, O_CLOEXEC) != 0) return kModelLoadReadError;
  QRNUniqueFd lifeline_end(ends[0]), lifeline(ends[1]);  // lifeline: held until the program ends
  QRNUniqueFd lifeline_input(above(lifeline_end.get()));
  lifeline_end.Close();
  if (lifeline_input.get() < 0) return kModelLoadReadError;

  QRNModelReaderRequest request;
  request.format = std::string(ModelFormatExtension(format));
  request.fileBytes = file_bytes;
  request.maxTriangles = limits.maxTriangles;
  request.milliseconds = ReaderProcessorMilliseconds(limits, format, file_bytes);
  request.memoryBytes = limits.readerMemoryBytes;
  request.maxMeshes = std::max<std::uint64_t>(limits.maxMeshes, 1);
  int error = 0;
  const pid_t pid = Start(program, WriteReaderRequest(request), input.get(), output.get(),
                          lifeline_input.get(), error);
  if (pid <= 0) return NotStarted(program, std::generic_category().message(error));
  Child child(pid);
  input.Close();
  output.Close();  // the program's end only: its exit ends the output
  lifeline_input.Close();

  std::vector<std::uint8_t> bytes;
  const std::uint64_t max_bytes = kReplyHeadroom + limits.maxTriangles * kReplyBytesPerTriangle;
  int wait_status = 0;
  if (!ReadOutput(reply.get(), deadline, max_bytes, bytes) ||
      !child.WaitUntil(deadline, wait_status))
    return kModelLoadReadError;
  if (WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == kExitNotRun && bytes.empty())
    return NotStarted(program,
                      "the system could not run it (exit status 127: a library it needs "
                      "may be missing)");
  if (!WIFEXITED(wait_status) || WEXITSTATUS(wait_status) != 0) return kModelLoadReadError;
  return ReadReaderReply(bytes, limits, meshes);
}

int ReadReaderReply(std::span<const std::uint8_t> bytes, const QRNModelLoadLimits& limits,
                    std::vector<QRNRawMesh>& meshes) {
  int status = kModelLoadReadError;
  if (!ReadMeshReply(bytes, std::max<std::uint64_t>(limits.maxMeshes, 1), status, meshes) ||
      !IsReplyStatus(status)) {
    meshes.clear();
    return kModelLoadReadError;
  }
  std::uint64_t triangles = 0;
  for (const QRNRawMesh& mesh : meshes) triangles += mesh.TriangleCount();
  if (triangles > limits.maxTriangles) status = kModelLoadTooManyTriangles;
  if (status != kModelLoadSuccess) meshes.clear();
  return status;
}
