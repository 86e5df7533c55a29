// Running out of memory ends the process at once with a message that names the
// request. Sanitizer builds keep the sanitizer's own allocator and report.
#ifndef BRINDELL_SANITIZED

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

[[noreturn]] void out_of_memory(std::size_t size) {
  std::fprintf(stderr, "memory allocation of %zu bytes failed\n", size);
  std::fflush(stderr);
  std::abort();
}

// Calls `attempt` until it gives memory. A handler set with std::set_new_handler
// gets its chance after each failure; without one, the process ends.
template <class Attempt>
void* allocate_with(std::size_t size, Attempt attempt) {
  while (true) {
    if (void* memory = attempt()) return memory;
    if (std::new_handler handler = std::get_new_handler()) {
      handler();
    } else {
      out_of_memory(size);
    }
  }
}

void* allocate(std::size_t size) {
  if (size == 0) size = 1;
  return allocate_with(size, [size] { return std::malloc(size); });
}

void* allocate_aligned(std::size_t size, std::align_val_t alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  if (size == 0) size = 1;
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = size + (align - size % align) % align;
  return allocate_with(size, [size, align, rounded]() -> void* {
    // A size so large that rounding it up wraps around can never be had.
    return rounded >= size ? std::aligned_alloc(align, rounded) : nullptr;
  });
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocate_aligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocate_aligned(size, alignment); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }

#endif
