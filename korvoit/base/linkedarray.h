// Growable array of fixed-size blocks for the large element collections of the
// mesh layer and region finding. Elements never move once allocated, so callers
// may keep raw pointers to them (and turn them back into indices with getIndex);
// indexed access allocates missing blocks on demand and caches the last element.
// Not thread-safe: even a read by index updates the cache.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace linkedarray_detail {

// Broken caller invariants stop the process like a failed assert: the message
// names the source and function, and abort() leaves a core and a backtrace.
// These are programming errors without an exit status of their own, so they do
// not go through fatal_exit, whose test hook would let the caller carry on.
[[noreturn]] inline void assertion_failed(const char* expression, const char* function) {
  std::fprintf(stderr, "SupportGeneration/linkedarray: %s: Assertion `%s' failed.\n", function,
               expression);
  std::fflush(stderr);
  std::abort();
}

}  // namespace linkedarray_detail

template <class T>
class LinkedArray {
 public:
  // Slots of the block table of a new array; replace and copy only take over a
  // larger table than this.
  static constexpr std::uint32_t kInitialTableSize = 1000;
  // Largest block in bytes unless a caller asks for another size: keeps each
  // allocation moderate for meshes of millions of elements.
  static constexpr std::uint32_t kDefaultMaxBlockBytes = 0xC000;

  // Element count; kept by the bulk operations, set directly by owners that
  // fill the array by index. Indexed access never changes it.
  int numEle = 0;

  LinkedArray() : table_(kInitialTableSize) {}
  ~LinkedArray() = default;  // the block table's slots release the owned blocks
  LinkedArray(const LinkedArray&) = delete;
  LinkedArray& operator=(const LinkedArray&) = delete;
  // Moves take the blocks over and leave the source empty, without blocks
  // (init or initAllocate make it usable again). A state record holding an
  // array is reset by moving a fresh record over it.
  LinkedArray(LinkedArray&& other) noexcept { take(other); }
  LinkedArray& operator=(LinkedArray&& other) noexcept {
    if (this != &other) take(other);
    return *this;
  }

  // Prepares an empty array for about `reserve` elements and allocates its
  // first block. blockBytes 0 keeps the current maximum block size. A reserve
  // of 0 (count not known yet) sizes blocks as for a large array.
  T* init(int reserve, std::uint32_t blockBytes = 0) {
    if (reserve < 0) linkedarray_detail::assertion_failed("reserve>0", "init");
    prepare(static_cast<std::uint32_t>(reserve), blockBytes);
    allocateBlocks(1);
    cacheFirstElement();
    return table_[0].get();
  }

  // As init, but allocates every block that `reserve` elements need at once.
  T* initAllocate(int reserve, std::uint32_t blockBytes = 0) {
    if (reserve < 0) linkedarray_detail::assertion_failed("reserve>0", "initAllocate");
    allocateBlocks(prepare(static_cast<std::uint32_t>(reserve), blockBytes));
    cacheFirstElement();
    return table_[0].get();
  }

  T& operator[](std::uint32_t index) { return *getPointer(index); }

  // Address of element `index`, allocating every missing block up to it.
  // Never null.
  T* getPointer(std::uint32_t index) {
    if (cachedPointer_ != nullptr && index == cachedIndex_) return cachedPointer_;
    const std::uint64_t block = index / elementsPerBlock_;
    if (block >= blockCount_) {
      growTable(block + 1);
      allocateBlocks(block + 1);
    }
    cachedPointer_ = table_[block].get() + index % elementsPerBlock_;
    cachedIndex_ = index;
    return cachedPointer_;
  }

  // Index of the element at `element`, or -1 when it lies in no block. The end
  // of a block counts as inside it, so one past the last element of a block
  // yields the index of the first element of the next.
  int getIndex(const T* element) const {
    const auto address = reinterpret_cast<std::uintptr_t>(element);
    const std::uintptr_t blockBytes = std::uintptr_t{elementsPerBlock_} * elementSize_;
    // An element of a block wins over the end of another block: blocks may
    // lie back to back, so one block's end can be the next one's start.
    int endOfBlock = -1;
    for (std::uint32_t b = 0; b < blockCount_; ++b) {
      const auto start = reinterpret_cast<std::uintptr_t>(table_[b].get());
      if (start <= address && address < start + blockBytes) {
        return static_cast<int>((address - start) / elementSize_ +
                                std::uintptr_t{b} * elementsPerBlock_);
      }
      if (address == start + blockBytes && endOfBlock < 0)
        endOfBlock = static_cast<int>(std::uintptr_t{b + 1} * elementsPerBlock_);
    }
    return endOfBlock;
  }

  // Reads `num_items` items of `item_size` bytes each into a fresh array; an
  // item shorter than an element fills the start of its element. Returns the
  // number of elements read, or 0 (with no blocks and numEle 0) when the
  // stream ends early or the arguments make no sense.
  int fileread(int num_items, int item_size, std::FILE* stream) {
    static_assert(std::is_trivially_copyable_v<T>, "fileread fills elements with raw bytes");
    if (num_items <= 0 || item_size <= 0 || static_cast<std::uint32_t>(item_size) > elementSize_ ||
        stream == nullptr) {
      return 0;
    }
    const auto n = static_cast<std::uint32_t>(num_items);
    prepare(n, 0);
    const std::uint32_t blocks = (n + elementsPerBlock_ - 1) / elementsPerBlock_;
    for (std::uint32_t b = 0; b < blocks; ++b) {
      std::uint32_t count = elementsPerBlock_;
      if (b + 1 == blocks && n % elementsPerBlock_ != 0) count = n % elementsPerBlock_;
      Block block = newBlock();
      if (!readItems(block.get(), count, static_cast<std::uint32_t>(item_size), stream)) {
        clear();  // nothing half-read stays counted or reachable
        numEle = 0;
        return 0;
      }
      table_[b] = std::move(block);
      blockCount_ = b + 1;
      numEle += static_cast<int>(count);
    }
    cacheFirstElement();
    return numEle;
  }

  // Reverses the bytes of every `item_size`-byte item in all blocks (for data
  // written in the other byte order).
  void byte_swap(int item_size, int num_items) {
    if (item_size <= 0 || elementSize_ % static_cast<std::uint32_t>(item_size) != 0) {
      linkedarray_detail::assertion_failed("(elementSize % item_size) == 0", "byte_swap");
    }
    if (std::int64_t{num_items} * item_size != std::int64_t{numEle} * elementSize_) {
      linkedarray_detail::assertion_failed("(num_items*item_size) == (numEle * elementSize)",
                                           "byte_swap");
    }
    const auto itemBytes = static_cast<std::size_t>(item_size);
    const std::size_t blockBytes = std::size_t{elementsPerBlock_} * elementSize_;
    for (std::uint32_t b = 0; b < blockCount_; ++b) {
      auto* bytes = reinterpret_cast<unsigned char*>(table_[b].get());
      for (std::size_t at = 0; at + itemBytes <= blockBytes; at += itemBytes) {
        std::reverse(bytes + at, bytes + at + itemBytes);
      }
    }
  }

  // Releases all blocks (last to first). numEle, the table size and the block
  // sizing stay; the array must be initialised again before use.
  void clear() {
    for (std::uint32_t b = blockCount_; b-- > 0;) table_[b].reset();
    blockCount_ = 0;
    forgetCache();
  }

  // Takes over the other array's blocks; the other is left without any.
  void replace(LinkedArray& other) {
    if (&other == this) return;
    if (blockCount_ != 0) clear();
    if (other.table_.size() > kInitialTableSize) table_.resize(other.table_.size());
    growTable(other.blockCount_);
    for (std::uint32_t b = 0; b < other.blockCount_; ++b) table_[b] = std::move(other.table_[b]);
    numEle = other.numEle;
    blockCount_ = other.blockCount_;
    elementSize_ = other.elementSize_;
    elementsPerBlock_ = other.elementsPerBlock_;
    cachedPointer_ = other.cachedPointer_;
    cachedIndex_ = other.cachedIndex_;
    other.blockCount_ = 0;
    other.forgetCache();
  }

  // Makes this array a deep copy of the other.
  void copy(const LinkedArray& other) {
    if (&other == this) return;
    if (blockCount_ != 0) clear();
    if (other.table_.size() > kInitialTableSize) table_.resize(other.table_.size());
    growTable(other.blockCount_);
    numEle = other.numEle;
    elementSize_ = other.elementSize_;
    elementsPerBlock_ = other.elementsPerBlock_;
    for (std::uint32_t b = 0; b < other.blockCount_; ++b) {
      Block block = newBlock();
      if constexpr (std::is_trivially_copyable_v<T>) {
        std::memcpy(static_cast<void*>(block.get()), other.table_[b].get(),
                    std::size_t{elementsPerBlock_} * sizeof(T));
      } else {
        std::copy_n(other.table_[b].get(), elementsPerBlock_, block.get());
      }
      table_[b] = std::move(block);
    }
    blockCount_ = other.blockCount_;
    cacheFirstElement();
  }

  // Appends the other's numEle elements after this array's numEle elements.
  void combine(LinkedArray& other) {
    const int start = numEle;
    const int count = other.numEle;
    for (int i = 0; i < count; ++i) {
      *getPointer(static_cast<std::uint32_t>(start + i)) =
          *other.getPointer(static_cast<std::uint32_t>(i));
    }
    numEle = start + count;
  }

  // Makes this array a view on the blocks of an array of another element type
  // of the same size. The blocks stay owned by `other`, which must outlive the
  // view; the view never releases them.
  template <class U>
  void reuseOtherTypeArray(LinkedArray<U>& other, std::uint32_t elementSize,
                           std::uint32_t elementsPerBlock, std::uint32_t blockCount, int count,
                           std::uint32_t tableSize) {
    static_assert(sizeof(U) == sizeof(T), "a view needs elements of the same size");
    if (blockCount > other.blockCount()) {
      linkedarray_detail::assertion_failed("blockCount<=other.blockCount()", "reuseOtherTypeArray");
    }
    if (blockCount_ != 0) clear();
    table_.resize(std::max(tableSize, blockCount));
    for (std::uint32_t b = 0; b < blockCount; ++b) {
      table_[b] = Block(reinterpret_cast<T*>(other.table_[b].get()), BlockDeleter{false});
    }
    elementSize_ = elementSize;
    elementsPerBlock_ = elementsPerBlock;
    blockCount_ = blockCount;
    numEle = count;
    cacheFirstElement();
  }

  std::uint32_t elementSize() const { return elementSize_; }
  std::uint32_t elementsPerBlock() const { return elementsPerBlock_; }
  std::uint32_t blockCount() const { return blockCount_; }
  std::uint32_t tableSize() const { return static_cast<std::uint32_t>(table_.size()); }
  std::uint32_t maxBlockBytes() const { return maxBlockBytes_; }

 private:
  template <class>
  friend class LinkedArray;

  // A table slot either owns its block (released as an array of T) or, in a
  // view made by reuseOtherTypeArray, only refers to another array's block.
  struct BlockDeleter {
    bool owns = true;
    void operator()(T* block) const {
      if (owns) delete[] block;
    }
  };
  using Block = std::unique_ptr<T[], BlockDeleter>;

  // Default-initialised: element constructors run, plain types stay
  // uninitialised (a block is filled right after, or by index).
  Block newBlock() const { return Block(new T[elementsPerBlock_], BlockDeleter{true}); }

  // Shared sizing of init, initAllocate and fileread for n expected elements:
  // releases any old blocks, sets the block size and grows the table. Returns
  // the number of table slots n elements need.
  std::uint32_t prepare(std::uint32_t n, std::uint32_t blockBytes) {
    if (blockCount_ != 0) clear();
    if (blockBytes != 0) maxBlockBytes_ = blockBytes;
    const std::uint32_t fullBlock = std::max<std::uint32_t>(1, maxBlockBytes_ / elementSize_);
    if (n == 0 || std::uint64_t{maxBlockBytes_} < std::uint64_t{n} * elementSize_) {
      elementsPerBlock_ = fullBlock;
    } else {
      elementsPerBlock_ = n;  // the whole array fits in one block
    }
    const std::uint64_t needed = n / elementsPerBlock_ + 1;
    growTable(needed);
    numEle = 0;
    return static_cast<std::uint32_t>(needed);
  }

  // Doubles the table (or grows it to `slots` when doubling is not enough)
  // when it has fewer than `slots` slots. Only the pointer table moves.
  void growTable(std::uint64_t slots) {
    if (table_.size() >= slots) return;
    table_.resize(std::max<std::uint64_t>(2 * std::uint64_t{table_.size()}, slots));
  }

  // Allocates blocks from the current block count up to `count` - 1.
  void allocateBlocks(std::uint64_t count) {
    for (std::uint64_t b = blockCount_; b < count; ++b) table_[b] = newBlock();
    blockCount_ = std::max<std::uint32_t>(blockCount_, static_cast<std::uint32_t>(count));
  }

  bool readItems(T* block, std::uint32_t count, std::uint32_t itemSize, std::FILE* stream) {
    if (itemSize == elementSize_) return std::fread(block, itemSize, count, stream) == count;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (std::fread(static_cast<void*>(block + i), itemSize, 1, stream) != 1) return false;
    }
    return true;
  }

  void cacheFirstElement() {
    if (blockCount_ == 0) {
      forgetCache();
      return;
    }
    cachedPointer_ = table_[0].get();
    cachedIndex_ = 0;
  }

  void forgetCache() {
    cachedPointer_ = nullptr;
    cachedIndex_ = 0;
  }

  void take(LinkedArray& other) noexcept {
    table_ = std::move(other.table_);
    other.table_.clear();
    numEle = std::exchange(other.numEle, 0);
    elementSize_ = std::exchange(other.elementSize_, static_cast<std::uint32_t>(sizeof(T)));
    elementsPerBlock_ = std::exchange(other.elementsPerBlock_, 1);
    blockCount_ = std::exchange(other.blockCount_, 0);
    maxBlockBytes_ = std::exchange(other.maxBlockBytes_, kDefaultMaxBlockBytes);
    cachedPointer_ = std::exchange(other.cachedPointer_, nullptr);
    cachedIndex_ = std::exchange(other.cachedIndex_, 0);
  }

  std::vector<Block> table_;
  std::uint32_t elementSize_ = sizeof(T);
  std::uint32_t elementsPerBlock_ = 1;
  std::uint32_t blockCount_ = 0;
  std::uint32_t maxBlockBytes_ = kDefaultMaxBlockBytes;
  T* cachedPointer_ = nullptr;
  std::uint32_t cachedIndex_ = 0;
};
