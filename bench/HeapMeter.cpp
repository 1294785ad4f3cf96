/*
 * Replaces the program's ordinary and nothrow operator new and delete, so that peakHeapBytes can
 * count what passes through them. Each block goes through a note function, which does nothing
 * unless metering is on. Direct malloc calls are not counted.
 */
#include "HeapMeter.hpp"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// The benchmarks run on one thread; the meter counts on the thread that started it.
bool metering = false;
std::int64_t live = 0;
std::int64_t peak = 0;

void noteAllocated(void* block) {
  if (!metering || !block) return;
  live += static_cast<std::int64_t>(malloc_usable_size(block));
  peak = std::max(peak, live);
}

void noteFreed(void* block) {
  // Freeing a block from before the metering takes live below zero, so the peak is net of such
  // frees.
  if (metering && block) live -= static_cast<std::int64_t>(malloc_usable_size(block));
}

void* allocate(std::size_t size) {
  // malloc(0) may return null, which operator new must not.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (!block) throw std::bad_alloc();
  noteAllocated(block);
  return block;
}

void release(void* block) noexcept {
  // The size must be read while the block is still allocated.
  noteFreed(block);
  std::free(block);
}

}  // namespace

namespace bench {

std::int64_t peakHeapBytes(const std::function<void()>& run) {
  live = 0;
  peak = 0;
  metering = true;
  run();
  metering = false;
  return peak;
}

}  // namespace bench

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // An exception leaving a noexcept function would end the program.
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
