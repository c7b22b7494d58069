// Walking a LIST from first to last (open or circular: the walk stops after
// last) with the element's record taken as the type the caller knows it
// holds.
#pragma once

#include "korvoit/base/list.h"

// Calls visit(record) for every element, record = the element's data as T*.
// The visitor must not remove the element it is given.
template <class T, class Visit>
void ForEachItem(const LIST& list, Visit visit) {
  for (LIST_ITEM* it = list.first; it != nullptr; it = it == list.last ? nullptr : it->next) {
    visit(static_cast<T*>(it->data));
  }
}
