// The supports of a job's only part designed beside the part's slicing.
// Region finding and support generation read only the part's work STL and
// the slicer reads only the work STL too, so the two run at once; the held
// output and the failure rule keep what the run writes as it is one stage
// after the other.
#include "korvoit/job/AppMainUtils.h"

#include "korvoit/base/freed_memory.h"

#include <cstdlib>
#include <string>
#include <utility>

using Velmora::Model;

namespace {

// KORVOIT_SUPPORTS_BESIDE=1 asks for it. Off by default: the part's slicing
// and region finding then hold their working sets at once, and the run's
// peak memory rises by region finding's (a 155,000-triangle part: about
// 18 MiB, 37 to 55 MiB on 8 cores) for a quarter less wall time.
bool SupportsBesideWanted() {
  const char* text = std::getenv("KORVOIT_SUPPORTS_BESIDE");
  return text != nullptr && std::string(text) == "1";
}

}  // namespace

bool AppMainUtils::supportsCanRunBeside(int threads) const {
  return SupportsBesideWanted() && threads > 1 && models.size() == 1 &&
         models.front()->kind == Velmora::PART_MODEL && stages_.modelsAtOnce() &&
         failures.empty() && wantsSupports(*models.front());
}

void AppMainUtils::startSupportsBeside(const Model& part, SupportsBeside& beside) {
  // Looked up here, not by the thread.
  applicationDir();
  beside.part = std::make_unique<Model>(part);
  beside.thread = std::thread([this, &beside] {
    try {
      korvoit::HoldOutput hold(beside.supportOutput);
      Velmora::OwnStageRecords records;
      prepareSupports(*beside.part, beside.failed, beside.support);
    } catch (...) {
      beside.thrown = std::current_exception();
    }
  });
}

std::vector<std::unique_ptr<Model>> AppMainUtils::finishSupportsBeside(SupportsBeside& beside) {
  std::vector<std::unique_ptr<Model>> supports;
  if (!beside.running()) return supports;
  beside.thread.join();
  korvoit::return_freed_memory();
  beside.supportOutput.release();
  if (beside.thrown != nullptr || !beside.failed.empty()) {
    beside.partOutput.discard();
    if (beside.thrown != nullptr) std::rethrow_exception(beside.thrown);
    failures = std::move(beside.failed);
    return supports;
  }
  beside.partOutput.release();
  if (beside.support != nullptr) supports.push_back(std::move(beside.support));
  return supports;
}
