#include "platform/lib/byte_buffer.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace trellis {

namespace {

constexpr std::uintptr_t kPage = 4096;
// Pages are made ready this far ahead of the end, which bounds what is
// resident beyond the size.
constexpr std::size_t kPrepareAhead = 4u << 20;

}  // namespace

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    prepared_ = std::exchange(other.prepared_, 0);
  }
  return *this;
}

ByteBuffer::~ByteBuffer() { std::free(data_); }

bool ByteBuffer::append(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return true;
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  if (bytes.size() > kMax - size_) return false;
  const std::size_t needed = size_ + bytes.size();
  if (needed > capacity_) {
    // Doubling keeps the number of reallocations small; pages reserved but not
    // yet written cost no memory.
    std::size_t capacity = capacity_ < 4096 ? 4096 : capacity_;
    while (capacity < needed) capacity = capacity > kMax / 2 ? needed : capacity * 2;
    void* grown = std::realloc(data_, capacity);
    if (grown == nullptr) return false;
    data_ = static_cast<std::uint8_t*>(grown);
    capacity_ = capacity;
  }
  if (needed > prepared_ && capacity_ >= kPrepareAhead) prepare(std::min(capacity_, needed + kPrepareAhead));
  std::memcpy(data_ + size_, bytes.data(), bytes.size());
  size_ = needed;
  return true;
}

void ByteBuffer::prepare(std::size_t end) {
  // Only advice: where the system does not take it, the pages fault in as usual.
  const auto base = reinterpret_cast<std::uintptr_t>(data_);
  const std::uintptr_t first = (base + prepared_ + kPage - 1) / kPage * kPage;
  const std::uintptr_t last = (base + end) / kPage * kPage;
  if (last > first) (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
  prepared_ = end;
}

void ByteBuffer::shrink_to_fit() {
  if (size_ == capacity_) return;
  prepared_ = std::min(prepared_, size_);
  if (size_ == 0) {
    std::free(std::exchange(data_, nullptr));
    capacity_ = 0;
    return;
  }
  // A shrinking realloc that fails leaves the block as it was.
  if (void* shrunk = std::realloc(data_, size_)) {
    data_ = static_cast<std::uint8_t*>(shrunk);
    capacity_ = size_;
  }
}

}  // namespace trellis
