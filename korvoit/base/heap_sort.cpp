#include "korvoit/base/heap_sort.h"

#include <cstdint>
#include <cstring>

namespace {

// The heap sort shared by every entry point. The array is taken 1-based
// (element k is items[k - 1]); ties end in the order this exact sift gives.
template <class Greater>
void heap_sort(void** items, int n, Greater greater) {
  if (n < 2) return;
  auto at = [items](int k) -> void*& { return items[k - 1]; };
  int l = n / 2 + 1;
  int ir = n;
  for (;;) {
    void* r;
    if (l > 1) {
      --l;
      r = at(l);
    } else {
      r = at(ir);
      at(ir) = at(1);
      if (--ir == 1) {
        at(1) = r;
        return;
      }
    }
    int i = l;
    int j = l + l;
    while (j <= ir) {
      if (j < ir && greater(at(j + 1), at(j))) ++j;
      if (!greater(at(j), r)) break;
      at(i) = at(j);
      i = j;
      j += j;
    }
    at(i) = r;
  }
}

// Reads the field through memcpy: records need not be aligned for it.
template <class T>
T field_at(const void* record, int offset) {
  T value;
  std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
  return value;
}

template <class T>
void sort_by_field(void** items, int n, int offset) {
  heap_sort(items, n,
            [offset](void* a, void* b) { return field_at<T>(a, offset) > field_at<T>(b, offset); });
}

}  // namespace

void UTL_heap_sort(void** items, int n, int (*greater)(void* a, void* b)) {
  heap_sort(items, n, [greater](void* a, void* b) { return greater(a, b) != 0; });
}

void UTL_sort_int_offset(void** items, int n, int offset) {
  sort_by_field<std::int32_t>(items, n, offset);
}

void UTL_sort_float_offset(void** items, int n, int offset) {
  sort_by_field<float>(items, n, offset);
}

void UTL_sort_double_offset(void** items, int n, int offset) {
  sort_by_field<double>(items, n, offset);
}
