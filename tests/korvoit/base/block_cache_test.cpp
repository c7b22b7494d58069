#include "korvoit/base/block_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace block_cache_test {

using korvoit::BlockCache;

TEST(BlockCacheTest, AFreedBlockServesTheNextRequestOfItsSize) {
  BlockCache cache;
  for (std::size_t n = 0; n <= BlockCache::kMaxBlock; ++n) {
    void* p = cache.allocate(n);
    ASSERT_NE(p, nullptr);
    cache.release(p);
    void* q = cache.allocate(n);
    EXPECT_EQ(q, p) << n << " bytes";
    cache.release(q);
  }
  // Every size went back to the same list it was taken from.
  EXPECT_LE(cache.cached_bytes(), BlockCache::kMaxCachedBytes);
}

TEST(BlockCacheTest, ABlockNeverServesALargerRequest) {
  BlockCache cache;
  void* small = cache.allocate(40);
  cache.release(small);
  void* larger = cache.allocate(64);
  EXPECT_NE(larger, small);
  // Writing the whole larger block must stay inside it (the sanitizers
  // check the bounds).
  std::memset(larger, 0xAB, 64);
  cache.release(larger);
  void* again = cache.allocate(33);
  EXPECT_EQ(again, small);
  std::memset(again, 0xCD, 33);
  cache.release(again);
}

TEST(BlockCacheTest, LargeBlocksAndBlocksBeyondTheLimitGoBackToMalloc) {
  BlockCache cache;
  void* large = cache.allocate(4 * BlockCache::kMaxBlock);
  cache.release(large);
  EXPECT_EQ(cache.cached_bytes(), 0u);

  std::vector<void*> blocks;
  for (std::size_t held = 0; held < 2 * BlockCache::kMaxCachedBytes; held += 512)
    blocks.push_back(cache.allocate(500));
  for (void* p : blocks) cache.release(p);
  EXPECT_GT(cache.cached_bytes(), 0u);
  EXPECT_LE(cache.cached_bytes(), BlockCache::kMaxCachedBytes);
  cache.clear();
  EXPECT_EQ(cache.cached_bytes(), 0u);
}

TEST(BlockCacheTest, BlocksMoveBetweenThreadsAndAThreadsCacheEndsWithIt) {
  // Blocks made here are freed on a worker that made none itself, which
  // reuses them; what the worker still holds when it ends goes back to
  // malloc (a leak check at exit would name it otherwise).
  std::vector<void*> made;
  for (int i = 0; i < 100; ++i) made.push_back(korvoit::thread_cached_allocate(24 + i % 5));
  std::thread worker([&made] {
    for (void* p : made) korvoit::thread_cached_release(p);
    std::vector<void*> again;
    for (int i = 0; i < 100; ++i) again.push_back(korvoit::thread_cached_allocate(24));
    int reused = 0;
    for (void* p : again) {
      for (void* m : made) reused += p == m ? 1 : 0;
    }
    EXPECT_EQ(reused, 100);
    for (void* p : again) korvoit::thread_cached_release(p);
  });
  worker.join();
  void* p = korvoit::thread_cached_allocate(8);
  ASSERT_NE(p, nullptr);
  korvoit::thread_cached_release(p);
}

}  // namespace block_cache_test
