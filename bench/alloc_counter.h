// Counts the heap allocations of each thread: the benchmark's replacement of
// the global operator new.
#pragma once

// Allocations the calling thread has made so far.
long long ThreadAllocations();
