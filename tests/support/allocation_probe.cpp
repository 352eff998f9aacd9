#include "tests/support/allocation_probe.h"

#include <cstdlib>
#include <new>

namespace {

thread_local int g_active = 0;
thread_local long g_blocks = 0;
thread_local std::size_t g_largest = 0;
thread_local long g_fail_from = 0;  // 0: no block fails

void* take(std::size_t size) {
  if (g_active > 0) {
    ++g_blocks;
    if (size > g_largest) g_largest = size;
    if (g_fail_from > 0 && g_blocks >= g_fail_from) return nullptr;
  }
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

namespace olvaren::testing {

AllocationProbe::AllocationProbe() {
  g_blocks = 0;
  g_largest = 0;
  g_fail_from = 0;
  ++g_active;
}

AllocationProbe::~AllocationProbe() {
  --g_active;
  g_fail_from = 0;
}

long AllocationProbe::blocks() const { return g_blocks; }
std::size_t AllocationProbe::largest() const { return g_largest; }

void AllocationProbe::fail_from(long k) { g_fail_from = k > 0 ? g_blocks + k : 0; }

}  // namespace olvaren::testing

void* operator new(std::size_t size) {
  void* block = take(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return take(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return take(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
