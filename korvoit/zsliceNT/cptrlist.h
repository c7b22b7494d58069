// A small doubly linked list of untyped pointers (flat-area records of a part,
// segment lists of the z-smoothed slicing). The list never owns what its
// elements point to: the holder deletes the objects before RemoveAll.
//
// Walking: the list keeps its one cursor itself, so only one walk over a list
// can be under way at a time:
//   POSITION pos = list.GetHeadPosition();
//   while (pos) { void* p = list.GetNext(pos); ... }
// AddTail during a walk is met by the walk; RemoveHead and RemoveAll end it
// (the next GetNext returns null).
#pragma once

#include <cstddef>
#include <list>

class CPtrList {
 public:
  using POSITION = void*;

  // The block size of the original interface is ignored.
  explicit CPtrList(int block_size = 10);
  CPtrList(const CPtrList&) = delete;
  CPtrList& operator=(const CPtrList&) = delete;

  bool IsEmpty() const { return items_.empty(); }
  int GetCount() const { return static_cast<int>(items_.size()); }

  // A position at the first element, or null for an empty list.
  POSITION GetHeadPosition();
  // The element at pos; pos moves on (null after the last element). A null
  // or stale pos returns null.
  void* GetNext(POSITION& pos);
  void AddTail(void* p);
  // Drops the elements, not the objects they point to.
  void RemoveAll();

  // First element; null for an empty list.
  void* GetHead() const;
  // Removes the first element and returns it; null for an empty list.
  void* RemoveHead();

 private:
  std::list<void*> items_;
  std::list<void*>::iterator cursor_;
  bool walking_ = false;
};
