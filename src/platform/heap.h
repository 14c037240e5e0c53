#pragma once
// How the program's heap gives memory back to the system.

#include <cstddef>

namespace zuvo {

// Blocks of this size and more are mapped on their own and go back to the
// system as soon as they are freed.
inline constexpr size_t kOwnMappingBytes = size_t{1} << 20;
// Free memory at the top of the heap beyond this goes back to the system.
inline constexpr size_t kKeptTopBytes = size_t{8} << 20;

// Sets the allocator so: a large text or list that a gesture builds and
// drops (a range query's result, the lines it was made of) returns its
// memory when it goes, instead of being kept for later, as the allocator
// otherwise does once it has seen a block that large freed. Once a process;
// later calls do nothing.
void keepHeapSmall();

}  // namespace zuvo
