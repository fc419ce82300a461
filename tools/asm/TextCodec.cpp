/*
 * Translates between quoted source literals and UTF-16 code units, and escapes control characters
 * for messages. parseQuoted resolves escapes itself and passes the plain runs between them to the
 * UTF-8 converter. quote writes ASCII alone, so its output does not depend on that conversion.
 */
#include "tools/asm/TextCodec.h"

#include <cstdio>

#include "platform/text/Utf8.h"

namespace tools {

static int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::u16string> parseQuoted(std::string_view s, size_t& pos, std::string& error) {
  size_t i = pos + 1;
  std::string raw;  // UTF-8 run between escapes
  std::u16string out;
  // Converts a run in one piece, since a multibyte character cannot be converted byte by byte. It
  // must run before an escape adds its unit, or the order would change.
  auto flush = [&] {
    out += platform::text::utf8ToUtf16(raw);
    raw.clear();
  };
  while (i < s.size()) {
    char c = s[i];
    if (c == '"') {
      flush();
      pos = i + 1;
      return out;
    }
    if (c != '\\') {
      raw += c;
      ++i;
      continue;
    }
    flush();
    if (i + 1 >= s.size()) break;
    char e = s[i + 1];
    i += 2;
    switch (e) {
      case 'n': out += u'\n'; break;
      case 'r': out += u'\r'; break;
      case 't': out += u'\t'; break;
      case '0': out += u'\0'; break;
      case '\\': out += u'\\'; break;
      case '"': out += u'"'; break;
      case 'u': {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
          int d = i + k < s.size() ? hexDigit(s[i + k]) : -1;
          if (d < 0) {
            error = "\\u needs four hex digits";
            return std::nullopt;
          }
          v = v << 4 | unsigned(d);
        }
        i += 4;
        out += char16_t(v);
        break;
      }
      default:
        error = std::string("unknown escape \\") + e;
        return std::nullopt;
    }
  }
  error = "unterminated string";
  return std::nullopt;
}

std::string quote(std::u16string_view units) {
  std::string out = "\"";
  for (char16_t u : units) {
    switch (u) {
      case u'\n': out += "\\n"; break;
      case u'\r': out += "\\r"; break;
      case u'\t': out += "\\t"; break;
      case u'\0': out += "\\0"; break;
      case u'\\': out += "\\\\"; break;
      case u'"': out += "\\\""; break;
      default:
        // Other units become four hex digits, which also preserves an unpaired surrogate.
        if (u >= 0x20 && u < 0x7F) {
          out += char(u);
        } else {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(u));
          out += buf;
        }
    }
  }
  out += '"';
  return out;
}

std::string escapeControls(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Without the cast, UTF-8 bytes could be negative and pass for control characters.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace tools
