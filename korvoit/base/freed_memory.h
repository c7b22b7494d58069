// Handing the pages a finished stage freed back to the system.
#pragma once

namespace korvoit {

// A stage frees nearly all it allocated when it ends, but glibc keeps the
// freed pages resident between the blocks still in use, and the next stage
// lays its own peak on top of them: handing them back at the end of a large
// stage lowers the run's peak (a 100,000-triangle torus from 35 to 27.6 MiB).
// Its cost grows with the pages handed back: the call itself (on some
// virtual machines tens of microseconds a page of a small free range) and,
// three times that, the next stage faulting the pages back in. Does nothing
// in the sanitizer builds, whose allocators keep their own pages: there
// glibc's allocator was never set up, and a first trim on two threads at
// once sets it up twice.
void return_freed_memory();

}  // namespace korvoit
