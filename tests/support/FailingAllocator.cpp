// Replaces the global operator new and delete of the test program that links this file; see
// FailingAllocator.h for what that affects.
#include "FailingAllocator.h"

#include <cstdlib>
#include <new>

namespace {

thread_local long allocationsBeforeFailure = 0;
thread_local std::size_t smallestFailing = 0;
thread_local int failures = 0;

}  // namespace

void FailAllocation(long n, std::size_t minSize)
{
    smallestFailing = minSize;
    allocationsBeforeFailure = n;
}

int FailedAllocations() { return failures; }

void* operator new(std::size_t size)
{
    if (allocationsBeforeFailure > 0 && size >= smallestFailing && --allocationsBeforeFailure == 0) {
        ++failures;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
