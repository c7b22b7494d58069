// Growable arrays with value semantics and a plain pair, the containers of the
// planar polygon library and of the polygon booleans. Storage grows by about
// two thirds plus ten, so appending stays cheap and reallocation rare.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

template <class A, class B>
struct MyPair {
  A first;
  B second;
};

template <class T>
class DynArray {
 public:
  int count = 0;     // elements in use
  int capacity = 0;  // elements allocated
  std::unique_ptr<T[]> items;

  DynArray() = default;
  DynArray(const DynArray& other) { *this = other; }
  DynArray(DynArray&& other) noexcept { swap(other); }
  ~DynArray() = default;

  DynArray& operator=(const DynArray& other) {
    if (this == &other) return *this;
    if (capacity < other.count) reserve(other.count);
    for (int i = 0; i < other.count; ++i) items[i] = other.items[i];
    count = other.count;
    return *this;
  }
  DynArray& operator=(DynArray&& other) noexcept {
    if (this != &other) {
      DynArray dropped;
      swap(dropped);
      swap(other);
    }
    return *this;
  }

  void swap(DynArray& other) noexcept {
    std::swap(count, other.count);
    std::swap(capacity, other.capacity);
    items.swap(other.items);
  }

  T& operator[](int i) { return items[i]; }
  const T& operator[](int i) const { return items[i]; }
  T* begin() { return items.get(); }
  T* end() { return items.get() + count; }
  const T* begin() const { return items.get(); }
  const T* end() const { return items.get() + count; }

  // Grows the storage to exactly n elements when it holds fewer; the elements
  // in use move over.
  void reserve(int n) {
    if (n <= 0 || capacity >= n) return;
    std::unique_ptr<T[]> grown(new T[static_cast<std::size_t>(n)]);
    for (int i = 0; i < count; ++i) grown[i] = std::move(items[i]);
    items = std::move(grown);
    capacity = n;
  }

  // Sets the number of elements in use; storage (and the elements beyond the
  // new count) is kept for reuse.
  void resize(int n) {
    if (n > capacity) reserve(n);
    count = n;
  }

  void push_back(const T& v) {
    if (count == capacity) {
      if (holds(&v)) {  // v lives in the storage about to be replaced
        T copy(v);
        grow();
        items[count++] = std::move(copy);
        return;
      }
      grow();
    }
    items[count++] = v;
  }
  void push_back(T&& v) {
    if (count == capacity) {
      if (holds(&v)) {
        T moved(std::move(v));
        grow();
        items[count++] = std::move(moved);
        return;
      }
      grow();
    }
    items[count++] = std::move(v);
  }

  // Stores v at index i, shifting the elements from i up by one.
  void insert(const T& v, int i) {
    T copy(v);
    if (count == capacity) grow();
    for (int k = count; k > i; --k) items[k] = std::move(items[k - 1]);
    items[i] = std::move(copy);
    ++count;
  }

  // Removes element i by moving the last element into its place.
  void remove_swap_last(int i) {
    --count;
    if (i != count) items[i] = std::move(items[count]);
  }

 private:
  // Growth step: capacity + two thirds (single precision, truncated) + 10,
  // giving capacities 0, 10, 26, 53, ...
  static constexpr float kGrowthFactor = 0.6666666f;
  static constexpr int kGrowthMinimum = 10;

  void grow() {
    reserve(capacity + static_cast<int>(static_cast<float>(capacity) * kGrowthFactor) +
            kGrowthMinimum);
  }
  bool holds(const T* p) const {
    std::less<const T*> before;
    return count > 0 && !before(p, items.get()) && before(p, items.get() + count);
  }
};
