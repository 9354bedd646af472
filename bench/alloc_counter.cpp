/*
 * Replaces the global new and delete with malloc and free, and adds one to a thread-local count on
 * each scalar or array new, which ThreadAllocations returns for the calling thread.
 */
#include "alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {
// Per thread, so that counting shares nothing between threads.
thread_local long long allocations = 0;
}  // namespace

long long ThreadAllocations() { return allocations; }

void* operator new(std::size_t size) {
  ++allocations;
  // malloc(0) may return null, so a zero-byte request asks for one byte instead of throwing
  // bad_alloc.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
