#pragma once

// An owned, growable byte buffer for large downloads. It grows with realloc,
// which moves large blocks by remapping their pages instead of copying them,
// so that growing never holds two copies of what was received; and it has the
// pages just ahead of its end made ready in one go, rather than one page fault
// at a time. It is moved, never copied.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace trellis {

class ByteBuffer {
 public:
  ByteBuffer() = default;
  ByteBuffer(ByteBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)),
        prepared_(std::exchange(other.prepared_, 0)) {}
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ~ByteBuffer();

  // Appends `bytes` at the end; false, with the buffer unchanged, when memory
  // for them cannot be had.
  [[nodiscard]] bool append(std::span<const std::uint8_t> bytes);

  // Gives back what was reserved beyond the size.
  void shrink_to_fit();

  [[nodiscard]] std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }

 private:
  // Makes the pages up to `end` ready for writing.
  void prepare(std::size_t end);

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t prepared_ = 0;  // Bytes from the start whose pages were made ready.
};

}  // namespace trellis
