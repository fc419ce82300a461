/*
 * Splits a command line into program and parameters, and joins the two again. Quotes only group
 * the program's words; there is no escape for a quote inside them.
 */
#include "platform/shell/CommandLine.h"

namespace platform::shell {

namespace {
bool blank(char16_t c) { return c == u' ' || c == u'\t'; }
}  // namespace

CommandLine splitCommandLine(std::u16string_view line) {
  size_t i = 0;
  while (i < line.size() && blank(line[i])) ++i;
  CommandLine out;
  if (i < line.size() && line[i] == u'"') {
    const size_t close = line.find(u'"', i + 1);
    // Without a closing quote the program runs to the end of the line and the parameters stay
    // empty.
    const size_t end = close == std::u16string_view::npos ? line.size() : close;
    out.program = line.substr(i + 1, end - i - 1);
    // Steps over the closing quote if there is one; i never passes line.size(), where substr would
    // throw.
    i = end == line.size() ? end : end + 1;
  } else {
    size_t end = i;
    while (end < line.size() && !blank(line[end])) ++end;
    out.program = line.substr(i, end - i);
    i = end;
  }
  while (i < line.size() && blank(line[i])) ++i;
  out.parameters = line.substr(i);
  return out;
}

std::u16string joinCommandLine(std::u16string_view program, std::u16string_view parameters) {
  std::u16string out = program.find(u' ') == std::u16string_view::npos ? std::u16string(program)
                                                                       : u"\"" + std::u16string(program) + u"\"";
  if (!parameters.empty()) out += u" " + std::u16string(parameters);
  return out;
}

}  // namespace platform::shell
