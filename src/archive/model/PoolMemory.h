// The raw memory of a model pool: one zero-filled block, held until released. The model reads it
// at random all over, so where the system allows, it is backed by large pages, which keeps the
// address translations of a pool of tens of megabytes in the processor's caches.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vd::model {

class PoolMemory {
 public:
  PoolMemory() = default;
  ~PoolMemory() { release(); }
  PoolMemory(const PoolMemory&) = delete;
  PoolMemory& operator=(const PoolMemory&) = delete;

  // Replaces what is held by `size` zero bytes; false (and nothing held) when they cannot be had.
  bool allocate(std::size_t size) noexcept;
  void release() noexcept;

  std::uint8_t* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return size_; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;
  std::size_t mappingSize_ = 0;
};

}  // namespace vd::model
