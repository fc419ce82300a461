/*
 * Resolves a key name from a script to a key code and character, then expands the pair into the
 * events of one press. The forms are tried in order: a single character, a hexadecimal code, a
 * function key, the table of names.
 */
#include "platform/display/KeyNames.h"

#include <cctype>
#include <charconv>
#include <string>

#include "platform/ui/VirtualKeys.h"

namespace platform::display {

namespace {

using namespace platform::ui;

struct Named {
  const char* name;
  NamedKey key;
};

constexpr Named kNames[] = {
    {"enter", {VK_RETURN, u'\r'}}, {"tab", {VK_TAB, u'\t'}}, {"escape", {VK_ESCAPE, 0x1B}},
    {"back", {VK_BACK, 0x08}},     {"left", {VK_LEFT, 0}},   {"right", {VK_RIGHT, 0}},
    {"up", {VK_UP, 0}},            {"down", {VK_DOWN, 0}},   {"space", {VK_SPACE, u' '}},
    {"delete", {VK_DELETE, 0}},    {"home", {VK_HOME, 0}},   {"end", {VK_END, 0}},
};

}  // namespace

std::optional<NamedKey> keyByName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name.size() == 1) {
    unsigned char c = static_cast<unsigned char>(name[0]);
    // A lone byte from 0x80 up cannot be a whole UTF-8 character.
    if (c >= 0x80) return std::nullopt;
    // Letters take the code of their capital, so "a" gives 0x41 with the character 'a'; "." gets
    // code 0 and is sent as a character alone.
    UINT vk = std::isalpha(c) ? UINT(std::toupper(c)) : std::isdigit(c) ? UINT(c) : c == ' ' ? VK_SPACE : 0;
    return NamedKey{vk, char16_t(c)};
  }
  if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
    unsigned v = 0;
    auto [end, ec] = std::from_chars(name.data() + 2, name.data() + name.size(), v, 16);
    // The whole rest must be hexadecimal and within 1 to 0xFE: "0x0D" gives 13, while "0x1G" and
    // "0xFF" give nothing.
    if (ec != std::errc() || end != name.data() + name.size() || v == 0 || v > 0xFE) return std::nullopt;
    return NamedKey{v, 0};
  }
  std::string lower;
  for (char c : name) lower += char(std::tolower(static_cast<unsigned char>(c)));
  if (lower[0] == 'f' && lower.size() <= 3) {
    int n = 0;
    auto [end, ec] = std::from_chars(lower.data() + 1, lower.data() + lower.size(), n);
    // "f12" gives VK_F1 + 11; "f13" falls through to the table and is not found there.
    if (ec == std::errc() && end == lower.data() + lower.size() && n >= 1 && n <= 12) return NamedKey{UINT(VK_F1 + n - 1), 0};
  }
  for (const Named& n : kNames)
    if (lower == n.name) return n.key;
  return std::nullopt;
}

std::vector<InputEvent> keyPress(const NamedKey& key) {
  std::vector<InputEvent> out;
  if (key.vk) out.push_back(InputEvent::keyEvent(key.vk, true));
  if (key.ch) out.push_back(InputEvent::charEvent(key.ch));
  if (key.vk) out.push_back(InputEvent::keyEvent(key.vk, false));
  return out;
}

}  // namespace platform::display
