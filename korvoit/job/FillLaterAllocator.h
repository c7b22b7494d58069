// An allocator for vectors of plain records that are sized first and filled
// afterwards, piece by piece on several threads: growing the vector writes
// nothing, so each page of a fresh block is first touched by the thread that
// fills it, not all of them by the one thread that sized it. Copies and
// element-wise construction with arguments behave as with std::allocator.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace Velmora {

template <class T>
class FillLaterAllocator : public std::allocator<T> {
 public:
  template <class U>
  struct rebind {
    using other = FillLaterAllocator<U>;
  };

  FillLaterAllocator() noexcept = default;
  template <class U>
  FillLaterAllocator(const FillLaterAllocator<U>&) noexcept {}

  // A value-initialised element (resize) is left as the allocation made it:
  // the caller fills it. Only for records whose lifetime the allocation
  // itself begins (aggregates of plain values).
  template <class U>
  void construct(U*) noexcept {
    static_assert(std::is_aggregate_v<U> && std::is_trivially_copyable_v<U> &&
                      std::is_trivially_destructible_v<U>,
                  "only plain records may be left unwritten");
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    std::construct_at(p, std::forward<Args>(args)...);
  }
};

template <class T, class U>
bool operator==(const FillLaterAllocator<T>&, const FillLaterAllocator<U>&) noexcept {
  return true;
}

}  // namespace Velmora
