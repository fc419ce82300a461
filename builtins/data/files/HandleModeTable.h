// The text mode of every open file or port handle, shared by the file and port
// builtins: mode 1 is UTF-16 (little-endian, no byte-order mark), anything else
// the ANSI code page. Only the applet thread uses it.
#pragma once

#include <cstdint>
#include <unordered_map>

namespace builtins::data {

class HandleModeTable {
 public:
  // Records the mode unless the handle has an entry already: the first mode stays.
  void add(int32_t handle, int32_t mode) { modes_.emplace(handle, mode); }
  void remove(int32_t handle) { modes_.erase(handle); }
  // 0 for a handle without an entry.
  int32_t mode(int32_t handle) const {
    auto it = modes_.find(handle);
    return it == modes_.end() ? 0 : it->second;
  }

 private:
  std::unordered_map<int32_t, int32_t> modes_;
};

}  // namespace builtins::data
