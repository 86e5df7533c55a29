#pragma once
// Ownership of GLib and GObject values: one reference or one allocation each,
// released when the owner goes.

#include <glib-object.h>

#include <memory>
#include <string>
#include <utility>

namespace trellis::gtk {

// One reference to a GObject; taking ownership never adds one.
template <class T>
class Ref {
 public:
  Ref() = default;
  // Takes over a reference the caller owns (a "transfer full" result).
  explicit Ref(T* owned) : object_(owned) {}
  Ref(const Ref& other) : object_(other.object_) {
    if (object_ != nullptr) g_object_ref(object_);
  }
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() {
    if (object_ != nullptr) g_object_unref(object_);
  }

  // Adds a reference to an object someone else owns.
  [[nodiscard]] static Ref share(T* borrowed) {
    if (borrowed != nullptr) g_object_ref(borrowed);
    return Ref(borrowed);
  }

  [[nodiscard]] T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

struct GFreeDeleter {
  void operator()(void* memory) const { g_free(memory); }
};

// A string that GLib allocated.
using OwnedString = std::unique_ptr<char, GFreeDeleter>;

// The text of a string GLib allocated, which is released; "" for none.
[[nodiscard]] inline std::string take_string(char* owned) {
  const OwnedString holder(owned);
  return owned != nullptr ? std::string(owned) : std::string();
}

// An error reported by GLib, released with its message.
class GErrorHolder {
 public:
  GErrorHolder() = default;
  GErrorHolder(const GErrorHolder&) = delete;
  GErrorHolder& operator=(const GErrorHolder&) = delete;
  ~GErrorHolder() {
    if (error_ != nullptr) g_error_free(error_);
  }
  [[nodiscard]] GError** out() { return &error_; }
  [[nodiscard]] const GError* get() const { return error_; }
  [[nodiscard]] std::string message() const {
    return error_ != nullptr ? std::string(error_->message) : std::string("unknown error");
  }

 private:
  GError* error_ = nullptr;
};

}  // namespace trellis::gtk
