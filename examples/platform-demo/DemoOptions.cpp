/*
 * Settings are applied in layers onto one DemoOptions: defaults, then environment variables, then
 * arguments from left to right, so a later value replaces an earlier one. Both sources share the
 * same setters, which check a value before storing it. The first bad value ends the parse with a
 * message in error and no options.
 */
#include "DemoOptions.h"

#include <charconv>
#include <cstdlib>

namespace demo {
namespace {

std::optional<int> number(std::string_view s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up, so "3x" is refused although from_chars reads a 3 from it;
  // empty text fails through ec.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

bool setZoom(DemoOptions& o, std::string_view v) {
  auto z = number(v);
  if (!z || *z < 1 || *z > 8) return false;
  o.zoom = *z;
  return true;
}

bool setScreen(DemoOptions& o, std::string_view v) {
  auto s = platform::gdi::parseScreenSetting(v);
  if (!s) return false;
  o.screen = *s;
  return true;
}

}  // namespace

std::optional<DemoOptions> parseDemoOptions(const std::vector<std::string>& args, std::string& error) {
  DemoOptions o;
  // Only the exact value "1" turns headless on; an unset variable leaves the default.
  if (const char* h = std::getenv("VELMARC_HEADLESS")) o.headless = std::string_view(h) == "1";
  // A bad environment value fails at once, even when a later --zoom would have replaced it.
  if (const char* z = std::getenv("VELMARC_ZOOM"); z && !setZoom(o, z)) {
    error = "bad VELMARC_ZOOM";
    return std::nullopt;
  }
  if (const char* s = std::getenv("VELMARC_SCREEN"); s && !setScreen(o, s)) {
    error = "bad VELMARC_SCREEN";
    return std::nullopt;
  }
  for (const std::string& a : args) {
    std::string_view arg = a;
    auto value = [&](std::string_view name) -> std::optional<std::string_view> {
      // Returns what follows the prefix: "--zoom=3" gives "3", and "--zoom=" gives an empty value,
      // which setZoom then refuses.
      if (arg.substr(0, name.size()) == name) return arg.substr(name.size());
      return std::nullopt;
    };
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--help") {
      // Parsing continues after --help, so a bad option behind it still gives an error.
      o.help = true;
    } else if (auto v = value("--zoom=")) {
      if (!setZoom(o, *v)) return error = "bad --zoom: " + a, std::nullopt;
    } else if (auto v = value("--screen=")) {
      if (!setScreen(o, *v)) return error = "bad --screen: " + a, std::nullopt;
    } else if (auto v = value("--script=")) {
      if (v->empty()) return error = "--script needs a file", std::nullopt;
      o.script = std::string(*v);
    } else {
      error = "unknown option: " + a;
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace demo
