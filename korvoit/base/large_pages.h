// Large pages for the heap. A page fault is dear on the virtual machines the
// tool runs on (tens of microseconds for each 4 KB page a heap grows by), and
// a run faults in its heap several times over as its stages free and take
// memory. glibc keeps its heaps in transparent huge pages when the tunable
// glibc.malloc.hugetlb is 1, and it reads its tunables only when a process
// starts: so the tool starts itself once more with the tunable added.
#pragma once

#include <string>

namespace korvoit {

// Whether a start with large pages is worth one more start: not when the
// tunables (the GLIBC_TUNABLES text, null when unset) already name the
// setting (the user's own choice, or the second start), when the system's
// transparent huge page setting (the text of its "enabled" file, empty when
// unreadable) is "never", or when glibc is older than 2.35 (which has no
// such tunable).
bool large_pages_wanted(const char* tunables, const std::string& hugePageSetting,
                        int glibcMajor, int glibcMinor);

// The tunables text with glibc.malloc.hugetlb=1 added.
std::string tunables_with_large_pages(const char* tunables);

// Starts the running program again, with the same arguments and
// environment and large pages added, when large_pages_wanted() says so for
// this process and glibc's allocator is in use (not a sanitizer's). Returns
// only when it does not (or cannot) start again.
void restart_with_large_pages(char** argv);

}  // namespace korvoit
