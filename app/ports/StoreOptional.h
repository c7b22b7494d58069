// A stored attribute that may be unset: an unset number is not 0 and an
// unset truth value is not NO, so a record keeps the difference.
#pragma once

#include <optional>
#include <type_traits>
#include <utility>

// An attribute that may be unset. Asking it for a truth value is refused at
// compile time, since that would answer "is it set?": readers say what an
// unset attribute means to them with value_or().
template <class T>
class StoreOptional : public std::optional<T> {
 public:
  using std::optional<T>::optional;
  // A value (or anything a value is made from) sets the attribute.
  template <class U>
  requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, StoreOptional> &&
           !std::is_same_v<std::remove_cvref_t<U>, std::optional<T>>) StoreOptional&
  operator=(U&& value) {
    std::optional<T>::operator=(std::forward<U>(value));
    return *this;
  }
  explicit operator bool() const = delete;
  friend bool operator==(const StoreOptional& a, const StoreOptional& b) {
    return static_cast<const std::optional<T>&>(a) == static_cast<const std::optional<T>&>(b);
  }
  // Against a plain value: set and equal to it.
  friend bool operator==(const StoreOptional& a, const T& b) { return static_cast<const std::optional<T>&>(a) == b; }
};
