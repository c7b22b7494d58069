#include "korvoit/base/linkedarray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Plain three-float point: new elements stay uninitialised.
struct Point3 {
  float x, y, z;
};
static_assert(sizeof(Point3) == 12);

// Another 12-byte point type, for views.
struct OtherPoint {
  float v[3];
};

// Element whose constructor marks every field, to see what a new element holds.
struct Marked {
  int a = -1, b = -2, c = -3;
};
static_assert(sizeof(Marked) == 12);

// Four integers with the fourth set by the constructor.
struct Int4 {
  int i[3];
  int fourth = 0;
};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// An anonymous temporary file holding `bytes`, positioned at its start.
File FileWith(const std::vector<unsigned char>& bytes) {
  File f(std::tmpfile());
  EXPECT_NE(f, nullptr);
  if (!bytes.empty()) {
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f.get()), bytes.size());
  }
  std::rewind(f.get());
  return f;
}

// `count` Point3 records whose coordinates are 3i, 3i+1, 3i+2.
std::vector<unsigned char> PointBytes(int count) {
  std::vector<Point3> points;
  for (int i = 0; i < count; ++i) points.push_back({3.0f * i, 3.0f * i + 1, 3.0f * i + 2});
  const auto* raw = reinterpret_cast<const unsigned char*>(points.data());
  return {raw, raw + points.size() * sizeof(Point3)};
}

TEST(LinkedArrayTest, NewArrayHasNoBlocksAndAThousandSlots) {
  LinkedArray<Point3> a;
  EXPECT_EQ(a.elementSize(), 12u);
  EXPECT_EQ(a.elementsPerBlock(), 1u);
  EXPECT_EQ(a.blockCount(), 0u);
  EXPECT_EQ(a.tableSize(), 1000u);
  EXPECT_EQ(a.maxBlockBytes(), 49152u);
  EXPECT_EQ(a.numEle, 0);
  EXPECT_EQ(a.getIndex(nullptr), -1);
}

struct SizingCase {
  int reserve;
  std::uint32_t blockBytes;
  std::uint32_t perBlock;
  std::uint32_t initAllocateBlocks;  // n / perBlock + 1
};

class LinkedArraySizingTest : public ::testing::TestWithParam<SizingCase> {};

TEST_P(LinkedArraySizingTest, BlockSizeFollowsReserveAndBlockBytes) {
  const SizingCase& c = GetParam();
  LinkedArray<Point3> first;
  Point3* block0 = first.init(c.reserve, c.blockBytes);
  EXPECT_EQ(first.elementsPerBlock(), c.perBlock);
  EXPECT_EQ(first.blockCount(), 1u);
  EXPECT_EQ(first.tableSize(), 1000u);
  EXPECT_EQ(first.numEle, 0);
  EXPECT_EQ(&first[0], block0);

  LinkedArray<Point3> all;
  all.initAllocate(c.reserve, c.blockBytes);
  EXPECT_EQ(all.elementsPerBlock(), c.perBlock);
  EXPECT_EQ(all.blockCount(), c.initAllocateBlocks);
  // Every allocated block is already reachable without further growth.
  const std::uint32_t last = c.perBlock * c.initAllocateBlocks - 1;
  EXPECT_EQ(all.getIndex(&all[last]), static_cast<int>(last));
  EXPECT_EQ(all.blockCount(), c.initAllocateBlocks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkedArraySizingTest,
    ::testing::Values(SizingCase{100, 0, 100, 2},       // 1,200 bytes fit in one block
                      SizingCase{100000, 0, 4096, 25},  // 49,152 / 12
                      SizingCase{4096, 0, 4096, 2},     // exactly one full block
                      SizingCase{10, 60, 5, 3},         // caller's block size
                      SizingCase{10, 8, 1, 11},         // block smaller than one element
                      SizingCase{0, 0, 4096, 1}),       // count not known yet: full blocks
    [](const auto& info) {
      return "reserve" + std::to_string(info.param.reserve) + "_blockBytes" +
             std::to_string(info.param.blockBytes);
    });

TEST(LinkedArrayTest, IndexingAllocatesMissingBlocksAndNeverMovesElements) {
  LinkedArray<Point3> a;
  a.init(100, 0);
  a[7] = {1, 2, 3};
  Point3* seven = &a[7];

  Point3& far = a[250];
  EXPECT_EQ(a.blockCount(), 3u);
  far = {4, 5, 6};
  EXPECT_EQ(&a[7], seven);
  EXPECT_EQ(a[7].y, 2.0f);
  EXPECT_EQ(a.getIndex(&far), 250);
  EXPECT_EQ(a.numEle, 0);  // indexed access leaves the count to the owner
}

TEST(LinkedArrayTest, FarIndexDoublesTheTable) {
  LinkedArray<Point3> a;
  a.init(100000, 0);
  a[4095] = {9, 9, 9};
  Point3* kept = &a[4095];

  Point3* far = a.getPointer(5000000);
  EXPECT_EQ(a.tableSize(), 2000u);  // twice 1000 exceeds the 1,221 blocks needed
  EXPECT_EQ(a.blockCount(), 1221u);
  EXPECT_EQ(a.getIndex(far), 5000000);
  EXPECT_EQ(&a[4095], kept);
  EXPECT_EQ(kept->x, 9.0f);
}

TEST(LinkedArrayTest, ZeroReserveServesLaterIndexes) {
  for (bool allocateAll : {false, true}) {
    SCOPED_TRACE(allocateAll);
    LinkedArray<Point3> a;
    if (allocateAll) {
      a.initAllocate(0, 0);
    } else {
      a.init(0, 0);
    }
    for (std::uint32_t i = 0; i < 10000; ++i) a[i] = {float(i), 0, 0};
    for (std::uint32_t i = 0; i < 10000; i += 997) EXPECT_EQ(a[i].x, float(i));
    EXPECT_EQ(a.blockCount(), 3u);  // 10,000 elements of 4,096 per block
  }
}

TEST(LinkedArrayDeathTest, NegativeReserveStops) {
  LinkedArray<Point3> a;
  EXPECT_DEATH(a.init(-1, 0), "SupportGeneration/linkedarray: init: Assertion `reserve>0' failed");
  EXPECT_DEATH(a.initAllocate(-5, 0),
               "SupportGeneration/linkedarray: initAllocate: Assertion `reserve>0' failed");
}

TEST(LinkedArrayTest, GetIndexFindsElementsAndBlockEnds) {
  LinkedArray<Point3> a;
  a.initAllocate(20, 48);  // 4 elements per block, 6 blocks
  ASSERT_EQ(a.elementsPerBlock(), 4u);
  for (std::uint32_t i = 0; i < 20; ++i) EXPECT_EQ(a.getIndex(&a[i]), static_cast<int>(i));

  // One past the end of block 0 counts as block 0's end: the first index of
  // block 1, unless a later block starts right there (blocks may lie back to
  // back), whose first element it then is.
  int afterBlock0 = 4;
  for (std::uint32_t i = 8; i < 20; i += 4)
    if (&a[i] == &a[0] + 4) afterBlock0 = static_cast<int>(i);
  EXPECT_EQ(a.getIndex(&a[0] + 4), afterBlock0);

  Point3 outside{};
  EXPECT_EQ(a.getIndex(&outside), -1);
  a.clear();
  EXPECT_EQ(a.getIndex(&outside), -1);
}

TEST(LinkedArrayTest, FilereadFillsBlocksInOrder) {
  LinkedArray<Point3> a;
  a.init(1, 48);  // keeps 4 elements per block for the read
  a[0] = {-1, -1, -1};
  a.numEle = 1;  // an array in use is emptied first
  File f = FileWith(PointBytes(10));

  ASSERT_EQ(a.fileread(10, 12, f.get()), 10);
  EXPECT_EQ(a.numEle, 10);
  EXPECT_EQ(a.elementsPerBlock(), 4u);
  EXPECT_EQ(a.blockCount(), 3u);
  for (std::uint32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(a[i].x, 3.0f * i);
    EXPECT_EQ(a[i].z, 3.0f * i + 2);
  }
}

struct ShortReadCase {
  int itemsInFile;
  int itemSize;
};

class LinkedArrayShortReadTest : public ::testing::TestWithParam<ShortReadCase> {};

TEST_P(LinkedArrayShortReadTest, ShortFileReadsNothing) {
  const ShortReadCase& c = GetParam();
  LinkedArray<Point3> a;
  a.init(1, 48);
  File f = FileWith(PointBytes(c.itemsInFile));

  EXPECT_EQ(a.fileread(10, c.itemSize, f.get()), 0);
  EXPECT_EQ(a.numEle, 0);
  EXPECT_EQ(a.blockCount(), 0u);  // nothing half-read stays reachable
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkedArrayShortReadTest,
                         ::testing::Values(ShortReadCase{7, 12},  // fails in the second block
                                           ShortReadCase{0, 12},  // empty file
                                           ShortReadCase{2, 8}),  // per-item reads
                         [](const auto& info) {
                           return "inFile" + std::to_string(info.param.itemsInFile) + "_itemSize" +
                                  std::to_string(info.param.itemSize);
                         });

TEST(LinkedArrayTest, FilereadRejectsUnusableArguments) {
  File f = FileWith(PointBytes(4));
  LinkedArray<Point3> a;
  EXPECT_EQ(a.fileread(0, 12, f.get()), 0);
  EXPECT_EQ(a.fileread(2, 16, f.get()), 0);  // an item larger than an element
  EXPECT_EQ(a.fileread(2, 0, f.get()), 0);
  EXPECT_EQ(a.numEle, 0);
}

TEST(LinkedArrayTest, FilereadOfShorterItemsFillsTheStartOfEachElement) {
  const std::vector<int> pairs{1, 2, 3, 4, 5, 6};
  const auto* raw = reinterpret_cast<const unsigned char*>(pairs.data());
  File f = FileWith({raw, raw + pairs.size() * sizeof(int)});

  LinkedArray<Marked> a;
  ASSERT_EQ(a.fileread(3, 8, f.get()), 3);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(a[i].a, pairs[2 * i]);
    EXPECT_EQ(a[i].b, pairs[2 * i + 1]);
    EXPECT_EQ(a[i].c, -3);  // as a new element has it
  }
}

TEST(LinkedArrayTest, NewBlocksRunTheElementConstructor) {
  LinkedArray<Int4> a;
  a.init(3, 0);
  EXPECT_EQ(a[2].fourth, 0);
  EXPECT_EQ(a[500].fourth, 0);  // a block allocated by indexing
}

TEST(LinkedArrayTest, ByteSwapReversesEachItemInPlace) {
  LinkedArray<Point3> a;
  a.initAllocate(5, 24);  // 2 elements per block, 3 blocks
  a.numEle = 5;
  auto* raw = reinterpret_cast<std::uint32_t*>(&a[0]);
  raw[0] = 0x01020304u;
  raw[1] = 0x0A0B0C0Du;
  raw[2] = 0x11223344u;
  auto* lastBlock = reinterpret_cast<std::uint32_t*>(&a[4]);
  lastBlock[2] = 0xA1B2C3D4u;

  a.byte_swap(4, 15);
  EXPECT_EQ(raw[0], 0x04030201u);
  EXPECT_EQ(raw[1], 0x0D0C0B0Au);
  EXPECT_EQ(raw[2], 0x44332211u);
  EXPECT_EQ(lastBlock[2], 0xD4C3B2A1u);
}

TEST(LinkedArrayDeathTest, ByteSwapStopsOnSizeMismatch) {
  LinkedArray<Point3> a;
  a.init(2, 0);
  a.numEle = 2;
  EXPECT_DEATH(a.byte_swap(5, 4),
               "byte_swap: Assertion `\\(elementSize % item_size\\) == 0' failed");
  EXPECT_DEATH(a.byte_swap(4, 5),
               "byte_swap: Assertion `\\(num_items\\*item_size\\) == \\(numEle \\* elementSize\\)' "
               "failed");
}

TEST(LinkedArrayTest, ReplaceTakesOverTheBlocks) {
  auto source = std::make_unique<LinkedArray<Point3>>();
  source->initAllocate(10, 48);
  source->numEle = 10;
  (*source)[9] = {7, 8, 9};
  Point3* ninth = &(*source)[9];

  LinkedArray<Point3> target;
  target.init(3, 0);
  target.replace(*source);

  EXPECT_EQ(target.numEle, 10);
  EXPECT_EQ(target.elementsPerBlock(), 4u);
  EXPECT_EQ(&target[9], ninth);
  EXPECT_EQ(target[9].z, 9.0f);
  EXPECT_EQ(source->blockCount(), 0u);
  EXPECT_EQ(source->getIndex(ninth), -1);
  source.reset();  // releases nothing: the target still reads its element
  EXPECT_EQ(ninth->x, 7.0f);
}

TEST(LinkedArrayTest, CopyIsDeep) {
  LinkedArray<Point3> source;
  source.initAllocate(10, 48);
  source.numEle = 10;
  for (std::uint32_t i = 0; i < 10; ++i) source[i] = {float(i), 0, 0};

  LinkedArray<Point3> copy;
  copy.init(1, 0);
  copy.copy(source);
  source[3].x = 100;

  EXPECT_EQ(copy.numEle, 10);
  EXPECT_EQ(copy.blockCount(), source.blockCount());
  EXPECT_EQ(copy.elementsPerBlock(), 4u);
  EXPECT_NE(&copy[3], &source[3]);
  for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(copy[i].x, float(i));
}

TEST(LinkedArrayTest, CombineAppendsTheOtherElements) {
  // Both block-size relations: fewer than half the other's per block, and more.
  for (std::uint32_t blockBytes : {24u, 480u}) {
    SCOPED_TRACE(blockBytes);
    LinkedArray<Point3> a;
    a.init(40, blockBytes);
    a.numEle = 3;
    for (std::uint32_t i = 0; i < 3; ++i) a[i] = {float(i), 0, 0};
    LinkedArray<Point3> b;
    b.init(5, 120);
    b.numEle = 5;
    for (std::uint32_t i = 0; i < 5; ++i) b[i] = {float(10 + i), 0, 0};

    a.combine(b);
    ASSERT_EQ(a.numEle, 8);
    const float expected[] = {0, 1, 2, 10, 11, 12, 13, 14};
    for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(a[i].x, expected[i]);
  }
}

TEST(LinkedArrayTest, ViewSharesBlocksWithoutOwningThem) {
  LinkedArray<Point3> owner;
  owner.initAllocate(10, 48);
  owner.numEle = 10;
  for (std::uint32_t i = 0; i < 10; ++i) owner[i] = {float(i), 1, 2};

  {
    LinkedArray<OtherPoint> view;
    view.reuseOtherTypeArray(owner, owner.elementSize(), owner.elementsPerBlock(),
                             owner.blockCount(), owner.numEle, owner.tableSize());
    EXPECT_EQ(view.numEle, 10);
    EXPECT_EQ(view.blockCount(), owner.blockCount());
    EXPECT_EQ(static_cast<void*>(&view[6]), static_cast<void*>(&owner[6]));
    EXPECT_EQ(view[6].v[0], 6.0f);
    view[20].v[0] = 5;  // a block the view adds is its own
    view.clear();
  }  // the view is gone; the owner's blocks are intact

  EXPECT_EQ(owner[9].x, 9.0f);
  EXPECT_EQ(owner.blockCount(), 3u);
}

TEST(LinkedArrayTest, ClearedArrayNeverServesAStaleElement) {
  LinkedArray<Point3> a;
  a.init(10, 0);
  a.numEle = 4;
  a[0] = {1, 1, 1};
  a.clear();
  EXPECT_EQ(a.blockCount(), 0u);
  EXPECT_EQ(a.numEle, 4);  // the owner's count stays
  Point3* first = a.getPointer(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(a.getIndex(first), 0);
}

}  // namespace
