#include "platform/acl/access_tables.hpp"

#include <utility>

namespace trellis::acl {

ScopeCaches::ScopeCaches(ScopeCaches&& other) noexcept {
  const std::lock_guard lock(other.mutex_);
  by_scope_key_ = std::move(other.by_scope_key_);
  by_group_ = std::move(other.by_group_);
}

ScopeCaches& ScopeCaches::operator=(ScopeCaches&& other) noexcept {
  if (this != &other) {
    const std::scoped_lock lock(mutex_, other.mutex_);
    by_scope_key_ = std::move(other.by_scope_key_);
    by_group_ = std::move(other.by_group_);
  }
  return *this;
}

bool ScopeCaches::empty() const {
  const std::lock_guard lock(mutex_);
  return by_scope_key_.empty() && by_group_.empty();
}

}  // namespace trellis::acl
