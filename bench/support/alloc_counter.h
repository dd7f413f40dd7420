// Heap allocations counted by replacing the global operator new in the
// program that links alloc_counter.cpp (the screen benchmark and the steady
// frame test; nothing that ships).
//
// Counts are per thread: the frame thread's figures stay deterministic while
// a worker (the WAL checkpointer) allocates on its own.
//
// PURRLUX_ALLOC_TRAP=N prints a backtrace of each of the first N allocations
// made while a trap is armed (ArmedTrap), to find what allocates in a frame
// that should not; PURRLUX_ALLOC_TRAP=abort aborts at the first one instead,
// for a debugger.
#pragma once

#include <cstdint>

namespace purrlux::bench {

struct AllocationCount {
    std::uint64_t allocations = 0;
    std::uint64_t bytes = 0;

    AllocationCount operator-(const AllocationCount& earlier) const {
        return {allocations - earlier.allocations, bytes - earlier.bytes};
    }
};

// What this thread has allocated since it started.
AllocationCount allocationsOnThisThread();

// While one lives, allocations on this thread hit the trap set by
// PURRLUX_ALLOC_TRAP (nothing happens without it).
class ArmedTrap {
public:
    ArmedTrap();
    ~ArmedTrap();
    ArmedTrap(const ArmedTrap&) = delete;
    ArmedTrap& operator=(const ArmedTrap&) = delete;
};

}  // namespace purrlux::bench
