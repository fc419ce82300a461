/*
 * Passes text between two threads under one lock. A take that returns text leaves busy_ set; only
 * one finding nothing clears it, so takers must loop until nullopt.
 */
#include "host/ConsoleFeed.h"

namespace host {

bool ConsoleFeed::add(std::u16string_view text) {
  std::lock_guard lock(mutex_);
  pending_ += text;
  gathered_ = true;
  if (busy_) return false;
  busy_ = true;
  return true;
}

bool ConsoleFeed::busy() const {
  std::lock_guard lock(mutex_);
  return busy_;
}

std::optional<std::u16string> ConsoleFeed::take() {
  std::lock_guard lock(mutex_);
  if (!gathered_) {
    busy_ = false;
    return std::nullopt;
  }
  gathered_ = false;
  std::u16string text;
  text.swap(pending_);
  return text;
}

}  // namespace host
