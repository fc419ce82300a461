#include "platform/ui/MessageParams.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace platform::ui {

namespace {

struct Entry {
  void* pointer;
  std::type_index type;
  size_t count;
  bool writable;
};

struct ParamTable {
  std::mutex mutex;
  std::unordered_map<uint32_t, Entry> entries;
  uint32_t next = 0x7E000000;  // far from small numbers that applets pass as plain ints
};

ParamTable& table() {
  static ParamTable* t = new ParamTable;
  return *t;
}

}  // namespace

namespace detail {

uint32_t registerParam(const void* p, const std::type_info& type, size_t count, bool writable) {
  auto& t = table();
  std::lock_guard<std::mutex> guard(t.mutex);
  uint32_t token;
  do {
    token = t.next++;
    if (t.next == 0) t.next = 0x7E000000;
  } while (token == 0 || t.entries.count(token));
  t.entries.emplace(token, Entry{const_cast<void*>(p), std::type_index(type), count, writable});
  return token;
}

void releaseParam(uint32_t token) {
  auto& t = table();
  std::lock_guard<std::mutex> guard(t.mutex);
  t.entries.erase(token);
}

void* lookupParam(uint32_t token, const std::type_info& type, bool writable, size_t* count) {
  auto& t = table();
  std::lock_guard<std::mutex> guard(t.mutex);
  auto it = t.entries.find(token);
  if (it == t.entries.end() || it->second.type != std::type_index(type)) return nullptr;
  if (writable && !it->second.writable) return nullptr;
  if (count) *count = it->second.count;
  return it->second.pointer;
}

}  // namespace detail

std::u16string_view paramText(uint32_t token) {
  size_t count = 0;
  const char16_t* text = paramPointer<const char16_t>(token, &count);
  if (!text) return {};
  size_t n = 0;
  while (n < count && text[n] != 0) ++n;
  return std::u16string_view(text, n);
}

}  // namespace platform::ui
