#pragma once
// How the program's heap gives memory back to the system.

#include <chrono>
#include <cstddef>

namespace zuvo {

// Blocks of this size and more are mapped on their own and go back to the
// system as soon as they are freed. Smaller ones, a range query's result at
// a million pairs among them, come from the heap, whose free pages a long
// event gives back as it ends, and are used again by the next query
// without the cost of fresh pages.
inline constexpr size_t kOwnMappingBytes = size_t{32} << 20;
// Free memory at the top of the heap beyond this goes back to the system.
inline constexpr size_t kKeptTopBytes = size_t{8} << 20;

// Sets the allocator so: a large text or list that a gesture builds and
// drops (a range query's result, the lines it was made of) returns its
// memory when it goes, instead of being kept for later, as the allocator
// otherwise does once it has seen a block that large freed. Once a process;
// later calls do nothing.
void keepHeapSmall();

// An event that ran this long most likely built and dropped much: its end
// gives the free pages the heap keeps between blocks still in use back to
// the system, at a cost of a few ms against the wait the user has had.
inline constexpr auto kLongEvent = std::chrono::milliseconds(200);
// Gives the free pages of the heap back to the system.
void giveBackFreePages();

}  // namespace zuvo
