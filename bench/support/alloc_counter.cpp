// The replaced global operator new of alloc_counter.h.
#include "bench/support/alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace purrlux::bench {

namespace {

// Plain thread-locals with constant initialisation: operator new must not
// allocate or run constructors to reach them.
thread_local std::uint64_t t_allocations = 0;
thread_local std::uint64_t t_bytes = 0;
thread_local bool t_armed = false;
// Set while a backtrace is being printed, so an allocation made by the printing itself is counted
// but does not enter the trap again.
thread_local bool t_inTrap = false;

enum class TrapMode { Off, Print, Abort };

struct TrapSetting {
    TrapMode mode = TrapMode::Off;
    // Used in Print mode only: backtraces still to print, one total shared by all threads.
    long remaining = 0;
};

// Unset or empty leaves the trap off. Other text than "abort" goes through strtol: "25" gives 25,
// while "yes" parses as 0 and "-3" is negative, so both become 1.
TrapSetting readTrapSetting() {
    TrapSetting setting;
    const char* value = std::getenv("PURRLUX_ALLOC_TRAP");
    if (!value || !*value) return setting;
    if (std::strcmp(value, "abort") == 0) {
        setting.mode = TrapMode::Abort;
        return setting;
    }
    setting.mode = TrapMode::Print;
    setting.remaining = std::strtol(value, nullptr, 10);
    if (setting.remaining <= 0) setting.remaining = 1;
    return setting;
}

TrapSetting g_trap;

// Works from stack buffers and writes straight to the descriptor; backtrace_symbols_fd is used
// because backtrace_symbols would malloc its result.
void printBacktrace(std::size_t size) {
    void* frames[48];
    const int depth = backtrace(frames, 48);
    char header[96];
    const int length =
        std::snprintf(header, sizeof header, "--- allocation of %zu bytes in a steady frame:\n", size);
    if (length > 0) (void)!write(STDERR_FILENO, header, static_cast<std::size_t>(length));
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
}

void hitTrap(std::size_t size) {
    if (g_trap.mode == TrapMode::Off || t_inTrap) return;
    t_inTrap = true;
    if (g_trap.mode == TrapMode::Abort) {
        printBacktrace(size);
        std::abort();
    }
    if (g_trap.remaining > 0) {
        --g_trap.remaining;
        printBacktrace(size);
    }
    t_inTrap = false;
}

// Runs before the memory is requested, so a failed allocation counts too, and bytes are those
// asked for, before any rounding.
void count(std::size_t size) {
    ++t_allocations;
    t_bytes += size;
    if (t_armed) hitTrap(size);
}

void* allocate(std::size_t size) {
    count(size);
    // malloc(0) may return null, which would look like exhaustion; new must give a real pointer
    // even for size 0.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    count(size);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a multiple of the alignment: 20 bytes at 16 become 35 / 16 * 16 = 32.
    // Size 0 stays 0, so one whole alignment unit is requested instead.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded ? rounded : align)) return p;
    throw std::bad_alloc();
}

}  // namespace

AllocationCount allocationsOnThisThread() {
    return {t_allocations, t_bytes};
}

ArmedTrap::ArmedTrap() {
    // Once a mode is set it is kept, so a later ArmedTrap continues with the remaining count
    // instead of starting afresh.
    if (g_trap.mode == TrapMode::Off) g_trap = readTrapSetting();
    // backtrace() loads its unwinder on first use, which allocates: do it now.
    if (g_trap.mode != TrapMode::Off) {
        void* frame[1];
        backtrace(frame, 1);
    }
    // Armed last, so the allocations of the set-up above do not use up the trap.
    t_armed = true;
}

ArmedTrap::~ArmedTrap() {
    t_armed = false;
}

}  // namespace purrlux::bench

// The replacements. Every form of new counts; every delete is free().
void* operator new(std::size_t size) {
    return purrlux::bench::allocate(size);
}
void* operator new[](std::size_t size) {
    return purrlux::bench::allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return purrlux::bench::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return purrlux::bench::allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return purrlux::bench::allocateAligned(size, alignment);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// Memory from aligned_alloc is released by plain free, so the alignment is not needed here.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
