#include "archive/model/PoolMemory.h"

#include <cstdlib>

#if defined(__linux__) && !defined(VD_SANITIZED_BUILD)
#include <sys/mman.h>
#define VD_POOL_USES_MMAP 1
#endif

namespace vd::model {

#ifdef VD_POOL_USES_MMAP
namespace {
constexpr std::size_t kLargePage = std::size_t{2} << 20;
}  // namespace

// Maps a little more than asked, keeps a large-page-aligned stretch and returns the rest, then
// asks for large pages on it. Fresh anonymous pages are zero and cost nothing until touched.
bool PoolMemory::allocate(std::size_t size) noexcept {
  release();
  const std::size_t mapped = size + kLargePage;
  void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
  auto* raw = static_cast<std::uint8_t*>(p);
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(raw);
  const std::size_t head = (kLargePage - address % kLargePage) % kLargePage;
  if (head != 0) munmap(raw, head);
  const std::size_t tail = mapped - head - size;
  if (tail != 0) munmap(raw + head + size, tail);
  data_ = raw + head;
  size_ = size;
  mapping_ = data_;
  mappingSize_ = size;
  madvise(data_, size, MADV_HUGEPAGE);
  return true;
}

void PoolMemory::release() noexcept {
  if (mapping_) munmap(mapping_, mappingSize_);
  mapping_ = nullptr;
  mappingSize_ = 0;
  data_ = nullptr;
  size_ = 0;
}
#else
// Elsewhere (and in sanitized builds, so that every access is checked against the block's bounds)
// the C heap gives zeroed memory.
bool PoolMemory::allocate(std::size_t size) noexcept {
  release();
  data_ = static_cast<std::uint8_t*>(std::calloc(size, 1));
  if (!data_) return false;
  size_ = size;
  return true;
}

void PoolMemory::release() noexcept {
  std::free(data_);
  data_ = nullptr;
  size_ = 0;
}
#endif

}  // namespace vd::model
