/*
 * Exercises the storage of contour objects: free lists take and give objects of one fixed size,
 * which a shared registry carves from larger blocks. An object may be given back on a different
 * list or thread from the one that took it. What a list has been given counts for the others once
 * it is handed over, or once the list is gone, and a block can be freed only when none of its
 * objects is out. The later tests check the same rule through the slicer state's vertex and
 * polyline registries, and the poisoning of unused storage under AddressSanitizer.
 */
#include "korvoit/zsliceNT/contour_free_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "korvoit/base/sanitizer_build.h"
#include "korvoit/zsliceNT/polyline.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/vertex.h"
#include "tests/korvoit/zsliceNT/polyline_test_shapes.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

#if defined(KORVOIT_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace contour_free_lists_test {

// Also the number of bytes that TakeFilled writes, so it must not exceed the size given to the
// registry.
constexpr std::size_t kObjectSize = 40;
// More objects than one block holds, so several blocks are in play.
constexpr int kMany = 5000;

// Fills every byte of each object, so that overlapping objects or storage reused too early would
// show as a wrong character. The caller has to give the objects back.
std::vector<char*> TakeFilled(ContourFreeList& list, int count, char fill) {
  std::vector<char*> objects;
  for (int i = 0; i < count; ++i) {
    char* p = static_cast<char*>(list.take());
    std::memset(p, fill, kObjectSize);
    objects.push_back(p);
  }
  return objects;
}

TEST(ContourFreeListTest, ObjectsOutliveTheThreadThatTookThemAndTheirStorageIsReused) {
  ContourBlocks blocks(kObjectSize);
  std::vector<char*> objects;
  // The list is destroyed at the end of the lambda while its objects stay out. Joining at once
  // makes it safe to read the vector here.
  std::thread([&] {
    ContourFreeList list(blocks);
    objects = TakeFilled(list, kMany, 'a');
  }).join();
  const std::size_t carved = blocks.blocks();
  EXPECT_GT(carved, 1u);

  ContourFreeList run(blocks);
  for (char* p : objects) {
    EXPECT_EQ(p[0], 'a');
    EXPECT_EQ(p[kObjectSize - 1], 'a');
    run.give(p);
  }
  // Until this call the returned objects sit in this list, where another list cannot find them.
  run.hand_over();

  // Another thread finds what was handed in before it carves new blocks.
  std::thread([&] {
    ContourFreeList list(blocks);
    for (char* p : TakeFilled(list, kMany, 'b')) list.give(p);
  }).join();
  EXPECT_EQ(blocks.blocks(), carved);

  // The second thread's list handed its objects in when it was destroyed, so nothing is out and
  // every block can go.
  run.release_all();
  EXPECT_EQ(blocks.blocks(), 0u);
  EXPECT_EQ(run.cached(), 0u);
}

TEST(ContourFreeListTest, BlocksStayWhileAnObjectIsAliveOrAnotherListHoldsSome) {
  ContourBlocks blocks(kObjectSize);
  ContourFreeList run(blocks);
  // All three objects share one block, so the single one not given back keeps the whole block.
  std::vector<char*> objects = TakeFilled(run, 3, 'x');
  run.give(objects[0]);
  run.give(objects[1]);
  run.release_all();
  ASSERT_EQ(blocks.blocks(), 1u);
  EXPECT_EQ(objects[2][0], 'x');

  // Given back on a list that has not handed over yet: still kept.
  ContourFreeList other(blocks);
  other.give(objects[2]);
  // The third object lies in the other list's cache, which this call does not reach, so the block
  // still counts as in use.
  run.release_all();
  EXPECT_EQ(blocks.blocks(), 1u);
  other.hand_over();
  run.release_all();
  EXPECT_EQ(blocks.blocks(), 0u);

  // The registry carves anew after a release.
  run.give(run.take());
  EXPECT_EQ(blocks.blocks(), 1u);
}

TEST(ContourFreeListTest, ResettingTheStateFreesTheBlocksOnlyOnceTheirObjectsAreGone) {
  using korvoit::slicer::state;
  slice_test::ResetSlicerState();
  auto raft = std::make_unique<POLYLIST>(0, 0.0, 1.0);
  raft->append_polyline(slice_test::MakePolyline({{0, 0}, {4, 0}, {4, 4}}));
  // The state now owns the raft, so its vertices are still alive when the run's free list is
  // deleted.
  state().baseRaft = std::move(raft);
  // Kept for the next run: the run's end must not free its storage.
  deleteVertexFreeList();
  EXPECT_GT(state().vertexBlocks.blocks(), 0u);

  // The reset drops the raft first, which returns its vertices and outline; only then can both
  // registries become empty.
  slice_test::ResetSlicerState();
  EXPECT_EQ(state().vertexBlocks.blocks(), 0u);
  EXPECT_EQ(state().polylineBlocks.blocks(), 0u);
  EXPECT_EQ(vertex_free_list().cached(), 0u);

  // An outline held past a reset keeps its storage.
  std::unique_ptr<POLYLINE> held(slice_test::MakePolyline({{0, 0}, {2, 0}, {2, 2}}));
  slice_test::ResetSlicerState();
  EXPECT_EQ(held->first->next->x, 2.0);
  // Once the outline is gone, the next reset can free the block that the previous one had to keep.
  held.reset();
  slice_test::ResetSlicerState();
  EXPECT_EQ(state().vertexBlocks.blocks(), 0u);
}

#if defined(KORVOIT_ADDRESS_SANITIZER)
TEST(ContourFreeListTest, GivenObjectsAndTheGapsBetweenObjectsArePoisoned) {
  ContourBlocks blocks(kObjectSize);
  ContourFreeList list(blocks);
  char* p = static_cast<char*>(list.take());
  EXPECT_FALSE(__asan_region_is_poisoned(p, kObjectSize));
  // The byte just past an object is poisoned, so even a one-byte overrun is reported.
  EXPECT_TRUE(__asan_address_is_poisoned(p + kObjectSize));
  list.give(p);
  EXPECT_TRUE(__asan_address_is_poisoned(p));
  EXPECT_TRUE(__asan_address_is_poisoned(p + kObjectSize - 1));
  // The object given last is the first to be taken again.
  EXPECT_EQ(static_cast<char*>(list.take()), p);
  list.give(p);
}
#endif

}  // namespace contour_free_lists_test
