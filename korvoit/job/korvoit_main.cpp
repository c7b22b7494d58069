// korvoit: the slicing tool the application starts once per job.
#include "korvoit/job/KorvoitMain.h"

#include <malloc.h>

namespace {

// One allocator arena for the whole process. The slicer runs on a worker
// thread, which would otherwise get an arena of its own whose freed memory
// stays mapped beside the main thread's: one arena keeps the peak down
// (by about a third on a 100,000-triangle model) and the threads hardly
// contend for it.
constexpr int kMallocArenas = 1;

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_ARENA_MAX, kMallocArenas);
  auto stages = Velmora::MakeDefaultPipelineStages();
  return RunKorvoit(argc, argv, *stages);
}
