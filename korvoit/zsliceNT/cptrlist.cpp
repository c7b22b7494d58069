/*
 * Walks and edits a list of untyped pointers through the one cursor held in the list. A POSITION
 * is only a non-null token that keeps the caller's loop going; the place reached is in cursor_.
 */
#include "korvoit/zsliceNT/cptrlist.h"

CPtrList::CPtrList(int) : cursor_(items_.end()) {}

CPtrList::POSITION CPtrList::GetHeadPosition() {
  cursor_ = items_.begin();
  walking_ = cursor_ != items_.end();
  return walking_ ? static_cast<POSITION>(this) : nullptr;
}

void* CPtrList::GetNext(POSITION& pos) {
  if (pos == nullptr || !walking_ || cursor_ == items_.end()) {
    pos = nullptr;
    walking_ = false;
    return nullptr;
  }
  void* element = *cursor_;
  ++cursor_;
  // The walk ends as the last element is handed out, so one appended after that is not met.
  if (cursor_ == items_.end()) {
    pos = nullptr;
    walking_ = false;
  }
  return element;
}

void CPtrList::AddTail(void* p) {
  items_.push_back(p);  // a walk under way goes on and meets it
}

void CPtrList::RemoveAll() {
  items_.clear();
  cursor_ = items_.end();
  walking_ = false;
}

void* CPtrList::GetHead() const { return items_.empty() ? nullptr : items_.front(); }

void* CPtrList::RemoveHead() {
  if (items_.empty()) return nullptr;
  void* element = items_.front();
  items_.pop_front();
  // Popping the front would invalidate a cursor standing on it.
  cursor_ = items_.end();
  walking_ = false;
  return element;
}
