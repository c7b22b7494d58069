// korvoit: the slicing tool the application starts once per job.
#include "korvoit/base/glibc_tunables.h"
#include "korvoit/base/task_pool.h"
#include "korvoit/job/KorvoitMain.h"

#include <malloc.h>

namespace {

// Allocator arenas. With one pool thread the slicer's worker thread would
// otherwise get an arena of its own whose freed memory stays mapped beside
// the main thread's: one arena keeps the peak down (by about a third on a
// 100,000-triangle model). With more pool threads one arena serialises them
// on its lock (on six threads a third of the run went to waiting and waking);
// a second arena takes most of that away without raising the peak, while
// every further arena adds its own retained memory.
int MallocArenasFor(int threads) { return threads > 1 ? 2 : 1; }

// Freed memory stays with the process between the pieces of a stage instead
// of going back to the system and being faulted in again by the next layer
// or task (page faults are costly, more so with several threads on one
// arena). The stages hand their freed memory back explicitly when they end,
// so the peak does not rise.
constexpr int kTrimThreshold = 256 * 1024 * 1024;
constexpr int kMmapThreshold = 32 * 1024 * 1024;

}  // namespace

int main(int argc, char** argv) {
  // First, before any thread or output: a second start must find the
  // process as it was.
  korvoit::restart_with_tunables(argv);
  mallopt(M_ARENA_MAX, MallocArenasFor(korvoit::configured_thread_count()));
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  auto stages = Velmora::MakeDefaultPipelineStages();
  return RunKorvoit(argc, argv, *stages);
}
