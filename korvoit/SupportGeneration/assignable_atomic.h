// An atomic value that a whole state record can be assigned over: copying
// or assigning one copies the value it holds at that moment. The process-wide
// state records of the slicing tool hold their cross-thread flags (progress,
// abort) in it, so that a record is put back to its start by assigning a
// fresh one. Assigning is not itself atomic as a whole; it happens only
// while no stage runs.
#pragma once

#include <atomic>

template <class T>
class AssignableAtomic : public std::atomic<T> {
 public:
  using std::atomic<T>::operator=;

  constexpr AssignableAtomic() noexcept : std::atomic<T>(T{}) {}
  constexpr AssignableAtomic(T value) noexcept : std::atomic<T>(value) {}  // NOLINT: as atomic
  AssignableAtomic(const AssignableAtomic& other) noexcept : std::atomic<T>(other.load()) {}
  AssignableAtomic& operator=(const AssignableAtomic& other) noexcept {
    this->store(other.load());
    return *this;
  }
};
