#include "korvoit/base/freed_memory.h"

#include <cstdlib>  // the C library's own macros, __GLIBC__ among them

#include "korvoit/base/sanitizer_build.h"

#if defined(__GLIBC__) && !defined(KORVOIT_ADDRESS_SANITIZER) && !defined(KORVOIT_THREAD_SANITIZER)
#include <malloc.h>
#define KORVOIT_TRIM_FREED_PAGES 1
#endif

namespace korvoit {

void return_freed_memory() {
#ifdef KORVOIT_TRIM_FREED_PAGES
  malloc_trim(0);
#endif
}

}  // namespace korvoit
