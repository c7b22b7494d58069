// The program's operator new and delete: small blocks go through the calling
// thread's block cache (see block_cache.h), so that the threads of a pass do
// not queue on the allocator's lock for every object they make and drop.
// Sanitizer builds leave the standard operators in place, so that their
// checks see every allocation.
#include <cstddef>
#include <new>

#include "korvoit/base/block_cache.h"

namespace {

void* allocate_or_throw(std::size_t n) {
  for (;;) {
    if (void* p = korvoit::thread_cached_allocate(n)) return p;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* allocate_or_null(std::size_t n) noexcept {
  try {
    return allocate_or_throw(n);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t n) { return allocate_or_throw(n); }
void* operator new[](std::size_t n) { return allocate_or_throw(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate_or_null(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate_or_null(n); }

void operator delete(void* p) noexcept { korvoit::thread_cached_release(p); }
void operator delete[](void* p) noexcept { korvoit::thread_cached_release(p); }
void operator delete(void* p, std::size_t) noexcept { korvoit::thread_cached_release(p); }
void operator delete[](void* p, std::size_t) noexcept { korvoit::thread_cached_release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { korvoit::thread_cached_release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  korvoit::thread_cached_release(p);
}
