// Helpers of the job runner tests: texts split into lines, reading back the
// enciphered work STL the job model writes, writing job files, and running
// the korvoit program as a child process on jobs in a folder of the test.
#pragma once

#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"

#include "formats/JobXmlFormat.h"
#include "korvoit/base/BlowFishEnc.h"
#include "korvoit/base/KeyText.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace job_fixture {

using work_stl_fixture::ReadBytes;
using work_stl_fixture::WriteBytes;

inline std::string ReadText(const std::string& path) {
  const std::vector<unsigned char> bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

inline void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// The lines of a text that ends them with end; a last line without its end
// counts, an empty text has none.
inline std::vector<std::string> SplitLines(const std::string& text, const std::string& end = "\n") {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t next = text.find(end, at);
    if (next == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, next - at));
    at = next + end.size();
  }
  return lines;
}

// The command that switches extruder e on ("M101", "M201").
inline std::string ExtruderOn(int e) {
  std::string command = "M";
  command += std::to_string(e);
  command += "01";
  return command;
}

inline std::uint32_t U32At(const std::vector<unsigned char>& bytes, std::size_t at) {
  std::uint32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

inline float F32At(const std::vector<unsigned char>& bytes, std::size_t at) {
  float value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// A work STL file deciphered whole (padding included).
inline std::vector<unsigned char> DecipheredFile(const std::string& path) {
  std::vector<unsigned char> bytes = ReadBytes(path);
  BlowFishEnc cipher(KorvoitCipherKey().c_str());
  cipher.decryptStream(bytes);
  return bytes;
}

// Corner k of record i of a deciphered work STL.
inline void WorkCorner(const std::vector<unsigned char>& plain, std::size_t i, int k,
                       float out[3]) {
  const std::size_t at = 88 + 50 * i + 12 + 12 * static_cast<std::size_t>(k);
  for (int a = 0; a < 3; ++a) out[a] = F32At(plain, at + 4 * static_cast<std::size_t>(a));
}

// One Extruder entry of a job file: id, material name, the model's path
// (empty for an extruder without a model).
using JobExtruder = korvoit::formats::JobExtruderEntry;

// A job file in millimetres for the Korvo 3 as the application writes it:
// 0.1925 mm layers, hollow, lines, raft and supports on the given extruders
// (-1: none), the build size and one Extruder entry per element of
// extruders.
inline std::string JobFileText(int raftExtruder, int supportsExtruder, float xSize, float ySize,
                               const std::vector<JobExtruder>& extruders) {
  korvoit::formats::JobDocument job;
  job.raftExtruder = raftExtruder;
  job.supportsExtruder = supportsExtruder;
  job.xSize = xSize;
  job.ySize = ySize;
  job.extruders = extruders;
  return korvoit::formats::JobDocumentText(job);
}

struct ChildResult {
  int status = -1;     // exit status, -1 when it did not exit normally
  std::string errors;  // what it wrote to standard error
};

// Runs the program with the arguments and extra environment settings
// ("NAME=value"), standard input empty, standard error captured in errFile
// and, when outFile is given, standard output in outFile.
inline ChildResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                              const std::vector<std::string>& environment,
                              const std::string& errFile, const std::string& outFile = "") {
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
    const int in = ::open("/dev/null", O_RDONLY);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(err, 2);
    if (!outFile.empty()) {
      const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0) ::_exit(126);
      ::dup2(out, 1);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ChildResult result;
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return result;
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.errors = ReadText(errFile);
  return result;
}

// korvoit on jobs in a hand-off folder of the test (whose name has a dot),
// with the test's folder "support" as the support folder; its tool folder
// "support/korvoit" starts empty.
class KorvoitJobTest : public work_stl_fixture::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::filesystem::create_directories(dir_ / "support/korvoit");
    std::filesystem::create_directories(dir_ / "hand.off");
  }

  std::string HandOff(const std::string& name) const { return Path("hand.off/" + name); }

  // korvoit with the arguments, standard error in "stderr.txt".
  ChildResult Run(const std::vector<std::string>& args) {
    return RunProgram(KORVOIT_PATH, args, {"VELMORA_SUPPORT_DIR=" + Path("support")},
                      Path("stderr.txt"));
  }

  // korvoit on the job "job.xml" as the application calls it: the job, then
  // the tool's path.
  ChildResult RunJob() { return Run({HandOff("job.xml"), KORVOIT_PATH}); }
};

}  // namespace job_fixture
