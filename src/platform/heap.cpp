// The allocator's settings for giving memory back; see heap.h.

#include "platform/heap.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zuvo {

void keepHeapSmall() {
  static std::once_flag once;
  std::call_once(once, [] {
#if defined(__GLIBC__)
    // Set, the two limits no longer rise with the largest block freed.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingBytes));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptTopBytes));
#endif
  });
}

void giveBackFreePages() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace zuvo
