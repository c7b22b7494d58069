// Runs an action when it goes out of scope, on every path out of a block
// (returns and exceptions alike). The action must not throw.
#pragma once

#include <utility>

namespace NimraLib {

template <class Action>
class ScopeExit {
 public:
  explicit ScopeExit(Action action) : m_action(std::move(action)) {}
  ~ScopeExit() { m_action(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Action m_action;
};

}  // namespace NimraLib
