#include "platform/registry/NewDeviceKeys.h"

#include <algorithm>
#include <mutex>

namespace platform::registry {

namespace {

struct Providers {
  std::mutex lock;
  std::vector<std::pair<std::string, NewDeviceKeys::Provider>> list;
};

// Made on first use, so registrations from static objects of any file find it.
Providers& providers() {
  static Providers p;
  return p;
}

}  // namespace

NewDeviceKeys::NewDeviceKeys(std::string name, Provider provider) {
  Providers& p = providers();
  std::lock_guard hold(p.lock);
  p.list.emplace_back(std::move(name), provider);
}

std::vector<std::pair<std::string, NewDeviceKeys::Provider>> NewDeviceKeys::all() {
  Providers& p = providers();
  std::vector<std::pair<std::string, Provider>> out;
  {
    std::lock_guard hold(p.lock);
    out = p.list;
  }
  std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.first < b.first; });
  return out;
}

}  // namespace platform::registry
