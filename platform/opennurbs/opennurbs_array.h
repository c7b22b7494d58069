// ON_SimpleArray: a growable array of plain values with the counting names
// mesh code uses (Count, Append, SetCount), over std::vector.
#pragma once

#include <vector>

template <class T>
class ON_SimpleArray : public std::vector<T> {
 public:
  using std::vector<T>::vector;

  int Count() const { return static_cast<int>(this->size()); }
  int Capacity() const { return static_cast<int>(this->capacity()); }
  void Append(const T& value) { this->push_back(value); }
  void SetCount(int count) { this->resize(count < 0 ? 0 : static_cast<std::size_t>(count)); }
  void SetCapacity(int capacity) {
    if (capacity > 0) this->reserve(static_cast<std::size_t>(capacity));
  }
  void Empty() { this->clear(); }
  T* Array() { return this->data(); }
  const T* Array() const { return this->data(); }
  // Pointer to element i, or null when i is outside the array.
  T* At(int i) { return i >= 0 && i < Count() ? this->data() + i : nullptr; }
  const T* At(int i) const { return i >= 0 && i < Count() ? this->data() + i : nullptr; }
};
