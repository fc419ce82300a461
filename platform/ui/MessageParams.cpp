#include "platform/ui/MessageParams.h"

#include <mutex>
#include <typeindex>

#include "platform/handles/HandleTags.h"

namespace platform::ui {

namespace {

struct Entry {
  void* pointer;
  std::type_index type;
  size_t count;
  bool writable;
};

// Up to 4094 parameters registered at once (sends nest only so deep, one per thread).
struct ParamKind {
  static constexpr handles::HandleLayout layout = handles::taggedLayout(handles::kMessageParamTag, 12);
};
using ParamToken = handles::Handle<ParamKind>;

struct ParamTable {
  std::mutex mutex;
  handles::HandleTable<Entry, ParamKind> entries;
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
  // When the table is full the token is 0, which the receiver takes for a null pointer.
  return t.entries.insert(Entry{const_cast<void*>(p), std::type_index(type), count, writable}).value();
}

void releaseParam(uint32_t token) {
  auto& t = table();
  std::lock_guard<std::mutex> guard(t.mutex);
  t.entries.remove(ParamToken::fromValue(token));
}

void* lookupParam(uint32_t token, const std::type_info& type, bool writable, size_t* count) {
  auto& t = table();
  std::lock_guard<std::mutex> guard(t.mutex);
  const Entry* entry = t.entries.find(ParamToken::fromValue(token));
  if (!entry || entry->type != std::type_index(type)) return nullptr;
  if (writable && !entry->writable) return nullptr;
  if (count) *count = entry->count;
  return entry->pointer;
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
