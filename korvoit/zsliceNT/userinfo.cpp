#include "korvoit/zsliceNT/userinfo.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/hatchinfo.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slice_numeric.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/transformation.h"
#include "korvoit/zsliceNT/zrange.h"

using korvoit::slicer::state;

namespace {

// Name of the intermediate triangle file within its folder; mkstemp fills
// in the X's.
constexpr const char* kTemporaryFileName = "csXXXXXX";

bool is_open(const std::unique_ptr<STREAM>& stream) {
  return stream != nullptr && stream->file != nullptr;
}

// Deletes the file when it exists and may be written; failures are silent.
void remove_if_writable(const std::string& name) {
  if (name.empty()) return;
  if (::access(name.c_str(), W_OK) == 0) std::remove(name.c_str());
}

void write_text(FILE* file, const std::string& text) {
  if (file == nullptr) return;
  std::fputs(text.c_str(), file);
  std::fflush(file);
}

}  // namespace

USERINFO::USERINFO()
    : rangelist(std::make_unique<RANGELIST>()), transformation(std::make_unique<TRANSFORMATION>()) {
  // The one range every run starts with: layer 0 at z 0, thickness not yet
  // given (-1), no offsets.
  rangelist->append_range(new RANGE(0, 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0));
}

USERINFO::~USERINFO() {
  parameterFile.reset();
  close_and_remove_temporary();
  if (is_open(sliceFile)) {
    const std::string elapsed = get_time();
    if (state().abortZslice != 0) {
      // An aborted run leaves no slice file behind; the name is unlinked
      // while the stream still counts as this run's output.
      remove_if_writable(sliceFileName);
      gdump_text("\nSLICE ABORTED AT " + elapsed + "!\n");
    } else {
      gdump_text("\nSLICE TERMINATED NORMALLY AT " + elapsed + "!\n");
    }
  }
  auxFile.reset();
  asgstlFile.reset();
  sliceFile.reset();
  shellFile.reset();
  raftFile.reset();
  solubleFile.reset();
  logFile.reset();
  messageFile.reset();
}

bool USERINFO::has_output() const {
  return is_open(asgstlFile) || is_open(sliceFile) || is_open(messageFile);
}

void USERINFO::gdump_text(const std::string& text) {
  if (is_open(logFile)) {
    write_text(logFile->file, text);
    if (is_open(messageFile)) write_text(messageFile->file, text);
  } else if (is_open(messageFile)) {
    write_text(messageFile->file, text);
  } else {
    write_text(stdout, text);
  }
}

std::string slice_abort_line() { return "\nSLICE ABORTED AT " + get_time() + "!\n"; }

std::string slicer_failure_message(const std::string& what) {
  return "ERROR: Slicer failure: " + what;
}

void USERINFO::abort_run(const std::string& message) {
  const std::string abortLine = slice_abort_line();
  for (const std::string* text : {&message, &abortLine}) {
    write_text(is_open(logFile) ? logFile->file : stdout, *text);
    if (is_open(messageFile)) write_text(messageFile->file, *text);
  }

  parameterFile.reset();
  close_and_remove_temporary();
  auxFile.reset();
  asgstlFile.reset();

  // Every output still open is partial: close it and delete its file, so a
  // failed run leaves nothing that could be taken for a finished slice file.
  std::vector<std::string> partialOutputs;
  for (std::unique_ptr<STREAM>* output : {&sliceFile, &shellFile, &raftFile, &solubleFile}) {
    if (*output != nullptr && (*output)->file != nullptr) partialOutputs.push_back((*output)->name);
    output->reset();
  }
  partialOutputs.push_back(sliceFileName);
  for (const std::string& name : partialOutputs) remove_if_writable(name);

  messageFile.reset();
  logFile.reset();
  throw SliceAbort{message};
}

std::string USERINFO::temporaryFileTemplate() const {
  // Beside the run's outputs: the slice file's folder, else the model's.
  const std::string& output = !sliceFileName.empty() ? sliceFileName : stlFile;
  if (output.empty()) return std::string();  // no outputs, no folder of theirs
  const std::size_t slash = output.rfind('/');
  if (slash == std::string::npos) return kTemporaryFileName;
  return output.substr(0, slash + 1) + kTemporaryFileName;
}

const std::string& USERINFO::temporaryFileName() {
  if (!tempFileMade_) {
    tempFileMade_ = true;
    std::string name = temporaryFileTemplate();
    const int fd = name.empty() ? -1 : ::mkstemp(name.data());
    if (fd >= 0) {
      ::close(fd);
      tempFileName_ = name;
    }
  }
  return tempFileName_;
}

void USERINFO::close_and_remove_temporary() {
  triangleFile.reset();
  if (!tempFileName_.empty()) {
    remove_if_writable(tempFileName_);
    tempFileName_.clear();
  }
}

void USERINFO::openShellFile(std::string& name) {
  name = strtailZ(sliceFileName, '.', "_2.sli");
  shellFile = std::make_unique<STREAM>(name, 0, STREAM_FORMAT_BINARY, 0);
}

void USERINFO::openRaftFile(std::string& name) {
  name = strtailZ(sliceFileName, '.', "_raft.sli");
  raftFile = std::make_unique<STREAM>(name, 0, STREAM_FORMAT_BINARY, 0);
}

int USERINFO::update_userinfo_inzslice(double partZmin, double partZmax) {
  RANGE* first = rangelist->first;
  if (first != nullptr && first->next != nullptr) first->lbo = first->next->lbo;

  // Renumber so that the part's bottom layer is number 1.
  const int bottom = rangelist->get_layer_number(partZmin, 1);
  for (RANGE* r = rangelist->first; r != nullptr; r = r->next) r->lmin += 1 - bottom;

  min[2] = std::max(min[2], partZmin);
  max[2] = std::min(max[2], partZmax);
  lmin = rangelist->get_layer_number(min[2], 1);
  lmax = rangelist->get_layer_number(max[2], -1);
  nz = lmax - lmin + 1;
  return nz;
}

DRAIN new_drain(const float values[7]) {
  DRAIN drain;
  std::copy(values, values + 7, drain.values);
  const double z = values[2];
  if (state().ui->HiFi)
    drain.z = z;
  else if (values[5] >= 0 && state().ui->zSmooth)
    drain.z = ctos(z, CTOS_AXIS_Z, CTOS_TRUNCATE);
  else
    drain.z = ctos(z, CTOS_AXIS_Z, CTOS_SNAP);
  state().ui->drainFlag = 1;
  return drain;
}

void append_drain(std::vector<DRAIN>& list, const DRAIN& drain) { list.push_back(drain); }
