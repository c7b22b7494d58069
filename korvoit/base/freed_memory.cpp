#include "korvoit/base/freed_memory.h"

#include <cstdlib>  // the C library's own macros, __GLIBC__ among them

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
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
