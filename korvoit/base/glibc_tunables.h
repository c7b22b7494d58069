// The C library's settings korvoit runs with. A page fault and a thread's
// stack are dear on the virtual machines the tool runs on: tens of
// microseconds for each 4 KB page a heap grows by, and a run faults its
// heap in several times over as its stages free and take memory; and the
// pools start and join their threads for every pass, while glibc keeps only
// five freed 8 MiB stacks (40 MiB) for the next threads: the others' go back
// to the system and are mapped again each time. glibc keeps its main heap in
// transparent huge pages when its tunable glibc.malloc.hugetlb is 1 (until a
// hand-back of freed pages splits them; the second arena's heap is not
// marked), and more freed stacks with glibc.pthread.stack_cache_size; it
// reads its tunables only when a process starts, so the tool starts itself
// once more with them added.
#pragma once

#include <string>

namespace korvoit {

// The tunables to add, "name=value" texts joined by ':' (empty when none is
// wanted), to the tunables text (GLIBC_TUNABLES, null when unset): each of
// the tool's own that the text does not name (the user's choice, or the
// second start): glibc.malloc.hugetlb=1 unless the system's transparent huge
// page setting (the text of its "enabled" file, empty when unreadable) is
// "never" or unknown, and a thread stack cache of 256 MiB. None with a
// glibc older than 2.35 (which has no huge-page tunable).
std::string tunables_to_add(const char* tunables, const std::string& hugePageSetting,
                            int glibcMajor, int glibcMinor);

// The tunables text (null when unset) with added after it.
std::string tunables_with(const char* tunables, const std::string& added);

// Starts the running program again, with the same arguments and
// environment and the tunables of tunables_to_add() added, when there are
// any and glibc's allocator is in use (not a sanitizer's). Returns only
// when it does not (or cannot) start again.
void restart_with_tunables(char** argv);

}  // namespace korvoit
