// Quoted literals of the assembly format, with escapes, in both ways: UTF-8 source
// text to the UTF-16 code units stored in applet files and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tools {

// Parses a quoted literal starting at s[pos] == '"'. On success returns the code
// units and sets pos past the closing quote; on failure returns nullopt and sets
// `error`. Escapes: \n \r \t \0 \\ \" and \uXXXX (any code unit, hex).
std::optional<std::u16string> parseQuoted(std::string_view s, size_t& pos, std::string& error);

// A quoted literal that parseQuoted reads back as exactly `units`: printable ASCII
// as it is, everything else escaped.
std::string quote(std::u16string_view units);

// A line of source quoted in a message: control characters escaped (\t, \xNN),
// so that a message stays one line that a terminal shows as it is.
std::string escapeControls(const std::string& text);

}  // namespace tools
