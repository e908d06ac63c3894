#pragma once
// An allocator that fails when told to, so that a test can run out of memory at a chosen
// allocation.
//
// FailingAllocator.cpp replaces the global operator new and delete: linked into a test
// program, it serves every allocation of that whole program, of all its tests and of the
// libraries they load (Qt and the standard library among them), not only the tests that arm
// it. Until armed it only passes each request on to malloc and free; armed, it fails on the
// arming thread alone. Link it only into a program whose tests arm it.
#include <cstddef>

// Fails the n-th allocation of at least minSize bytes on this thread from now on; 0 disarms.
void FailAllocation(long n, std::size_t minSize = 0);

// How many allocations have failed on this thread so far.
int FailedAllocations();
