#include "korvoit/base/block_cache.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace korvoit {

namespace {

// A request of class c is made as c whole class steps, so that the block
// malloc hands out is at least that large and, freed, falls into class c
// again (its usable size is the request rounded up within malloc's own
// step).
std::size_t class_of_request(std::size_t n) {
  return (n + BlockCache::kClassBytes - 1) / BlockCache::kClassBytes;
}

}  // namespace

void* BlockCache::allocate(std::size_t n) {
  if (n == 0) n = 1;
  if (n > kMaxBlock) return std::malloc(n);
  const std::size_t c = class_of_request(n);
  if (Node* node = lists_[c]) {
    lists_[c] = node->next;
    bytes_ -= malloc_usable_size(node);
    return node;
  }
  return std::malloc(c * kClassBytes);
}

void BlockCache::release(void* p) {
  if (p == nullptr) return;
  const std::size_t usable = malloc_usable_size(p);
  // A block of class c can serve any request of class c or below: its
  // usable size is at least c steps.
  const std::size_t c = usable / kClassBytes;
  if (c == 0 || c >= kClasses || bytes_ + usable > kMaxCachedBytes) {
    std::free(p);
    return;
  }
  Node* node = static_cast<Node*>(p);
  node->next = lists_[c];
  lists_[c] = node;
  bytes_ += usable;
}

void BlockCache::clear() {
  for (Node*& head : lists_) {
    while (head != nullptr) {
      Node* next = head->next;
      std::free(head);
      head = next;
    }
  }
  bytes_ = 0;
}

namespace {

// The thread's cache lives in storage that stays valid for the whole
// thread; the guard empties it when the thread ends. Blocks released after
// that (by destructors of other thread-locals that run later) go straight
// back to malloc.
struct ThreadCacheSlot {
  alignas(BlockCache) unsigned char storage[sizeof(BlockCache)];
  BlockCache* cache = nullptr;
  bool ended = false;
};

thread_local ThreadCacheSlot tSlot;

struct ThreadCacheGuard {
  ~ThreadCacheGuard() {
    if (tSlot.cache != nullptr) tSlot.cache->~BlockCache();
    tSlot.cache = nullptr;
    tSlot.ended = true;
  }
};

BlockCache* thread_cache() {
  if (tSlot.cache != nullptr) return tSlot.cache;
  if (tSlot.ended) return nullptr;
  // The guard is made first, so that it is destroyed after anything the
  // thread makes later and the cache outlives most of the thread's objects.
  static thread_local ThreadCacheGuard guard;
  (void)guard;
  tSlot.cache = ::new (static_cast<void*>(tSlot.storage)) BlockCache();
  return tSlot.cache;
}

}  // namespace

void* thread_cached_allocate(std::size_t n) {
  BlockCache* cache = thread_cache();
  return cache != nullptr ? cache->allocate(n) : std::malloc(n == 0 ? 1 : n);
}

void thread_cached_release(void* p) {
  if (p == nullptr) return;
  BlockCache* cache = thread_cache();
  if (cache != nullptr)
    cache->release(p);
  else
    std::free(p);
}

}  // namespace korvoit
