/*
 * Turns the text of a script into a list of commands and a list of errors, one line at a time.
 * parseScript splits off a line, skips it if blank or a comment, and hands the rest to parseLine,
 * which looks up the first word in a table and fills the fields that kind of command uses.
 * Arguments are read either as words, with a trailing comment cut, or as raw text. A bad line
 * yields a message and parsing goes on with the next. Nothing is kept between calls.
 */
#include "platform/automation/Script.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/automation/ModalAnswers.h"
#include "platform/text/Utf8.h"

namespace platform::automation {
namespace {

// Folds A to Z only, for key and button names. The size test comes first because std::equal reads
// as many characters from b as a has.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// '\r' is dropped at the end only, which covers lines ending in CR LF; a line of just "\r" becomes
// empty and counts as blank.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits off the first blank-separated word.
std::string_view nextWord(std::string_view& s) {
  s = trim(s);
  size_t end = 0;
  while (end < s.size() && !isBlank(s[end])) ++end;
  std::string_view word = s.substr(0, end);
  s.remove_prefix(end);
  // The remainder is trimmed too, so an empty word means nothing is left, which ends the loop in
  // numberArgs.
  s = trim(s);
  return word;
}

std::optional<int> parseInt(std::string_view s) {
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars stops at the first character it can't use, so "12px" is refused by the end test and
  // an overflowing number by the error code. "-5" passes, "+5" does not.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Arguments of number commands, without a trailing comment.
std::vector<std::string_view> numberArgs(std::string_view rest) {
  // The cut is at the first '#' even inside a word: "10 20#x" gives 10 and 20.
  if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  std::vector<std::string_view> args;
  for (auto w = nextWord(rest); !w.empty(); w = nextWord(rest)) args.push_back(w);
  return args;
}

struct NamedKey {
  const char* name;
  UINT vk;
  char16_t ch;
};

// Searched both by name and by code or character. A 0 character marks a key that types nothing.
constexpr std::array<NamedKey, 9> kNamedKeys{{
    {"Enter", 0x0D, u'\r'},
    {"Tab", 0x09, u'\t'},
    {"Escape", 0x1B, 0x1B},
    {"Back", 0x08, 0x08},
    {"Space", 0x20, u' '},
    {"Left", 0x25, 0},
    {"Up", 0x26, 0},
    {"Right", 0x27, 0},
    {"Down", 0x28, 0},
}};

// The character that a virtual key types by itself, for "key 0xNN".
char16_t characterOfKey(UINT vk) {
  if (vk >= 'A' && vk <= 'Z') return char16_t(vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return char16_t(vk);
  for (const auto& k : kNamedKeys)
    if (k.vk == vk) return k.ch;
  return 0;
}

// The virtual key of a typed character; 0 when no key of its own types it.
UINT keyOfCharacter(char16_t ch) {
  // Both cases share one key: 'a' and 'A' give 0x41, and only the stroke's character tells them
  // apart.
  if (ch >= 'a' && ch <= 'z') return UINT(ch - 'a' + 'A');
  if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) return ch;
  for (const auto& k : kNamedKeys)
    if (k.ch == ch && ch != 0) return k.vk;
  return 0;
}

struct ButtonEntry {
  const char* name;
  int id;
};
// parseButtonName ignores case, while buttonName returns the spelling given here.
constexpr std::array<ButtonEntry, 7> kButtons{{
    {"OK", IDOK}, {"Cancel", IDCANCEL}, {"Abort", IDABORT}, {"Retry", IDRETRY},
    {"Ignore", IDIGNORE}, {"Yes", IDYES}, {"No", IDNO},
}};

struct Spec {
  const char* name;
  CommandKind kind;
};
// Names must match exactly, so "Tap" is unknown. A new command needs a row here and a case in
// parseLine.
constexpr std::array<Spec, 14> kCommands{{
    {"tap", CommandKind::tap}, {"down", CommandKind::down}, {"move", CommandKind::move},
    {"up", CommandKind::up}, {"key", CommandKind::key}, {"type", CommandKind::type},
    {"answer", CommandKind::answer}, {"input", CommandKind::input}, {"file", CommandKind::file},
    {"menu", CommandKind::menu}, {"wait", CommandKind::wait}, {"idle", CommandKind::idle},
    {"screenshot", CommandKind::screenshot}, {"close", CommandKind::close},
}};

// Text arguments: the rest of the line after one separating blank, kept as it stands
// apart from the line end.
std::string_view textArg(std::string_view afterName) {
  if (!afterName.empty() && isBlank(afterName.front())) afterName.remove_prefix(1);
  while (!afterName.empty() && afterName.back() == '\r') afterName.remove_suffix(1);
  return afterName;
}

// Parses one line that is not blank or a comment; an error message on failure.
std::string parseLine(std::string_view line, Command& cmd) {
  std::string_view rest = line;
  std::string_view name = nextWord(rest);
  const Spec* spec = nullptr;
  for (const auto& s : kCommands)
    if (name == s.name) spec = &s;
  if (!spec) return "unknown command '" + std::string(name) + "'";
  cmd.kind = spec->kind;
  // What follows the command name, with exactly the one separator removed.
  std::string_view lead = line;
  while (!lead.empty() && isBlank(lead.front())) lead.remove_prefix(1);
  // Taken from the line itself, since nextWord has trimmed `rest`: "type  hi" with two blanks
  // types " hi".
  std::string_view raw = textArg(lead.substr(name.size()));

  switch (cmd.kind) {
    case CommandKind::tap:
    case CommandKind::down:
    case CommandKind::move:
    case CommandKind::up: {
      auto args = numberArgs(rest);
      std::optional<int> x, y;
      // A wrong count leaves both empty, so it gets the same message as a word that is no number.
      if (args.size() == 2) x = parseInt(args[0]), y = parseInt(args[1]);
      if (!x || !y) return std::string(name) + " needs X Y";
      cmd.x = *x;
      cmd.y = *y;
      return {};
    }
    case CommandKind::wait: {
      auto args = numberArgs(rest);
      std::optional<int> ms;
      if (args.size() == 1) ms = parseInt(args[0]);
      if (!ms || *ms < 0) return "wait needs a number of milliseconds";
      cmd.ms = *ms;
      return {};
    }
    case CommandKind::idle:
    case CommandKind::close:
      if (!numberArgs(rest).empty()) return std::string(name) + " takes no argument";
      return {};
    case CommandKind::key: {
      auto args = numberArgs(rest);
      // "key #" types a '#': a lone '#' is the key, not a comment.
      if (trim(rest) == "#") args = {"#"};
      std::optional<KeyStroke> key;
      if (args.size() == 1) key = parseKeyName(args[0]);
      if (!key) return "key needs a character, a key name or 0xNN";
      cmd.key = *key;
      return {};
    }
    case CommandKind::answer: {
      auto args = numberArgs(rest);
      std::optional<int> button;
      if (args.size() == 1) button = parseButtonName(args[0]);
      if (!button) return "answer needs OK, Cancel, Yes or No";
      cmd.button = *button;
      return {};
    }
    case CommandKind::type:
    case CommandKind::input:
      cmd.text = text::utf8ToUtf16(raw);
      return {};
    case CommandKind::file:
      cmd.text = text::utf8ToUtf16(trim(raw));
      cmd.cancel = cmd.text.empty();
      return {};
    case CommandKind::menu: {
      std::string_view p = trim(raw);
      if (p.empty()) return "menu needs a path such as File>Exit";
      size_t start = 0;
      while (true) {
        size_t gt = p.find('>', start);
        // For the last part gt is npos and the length is huge, which substr clamps to the end.
        // "File > Exit" gives "File" and "Exit"; "File>" gives "File" and an empty part.
        cmd.path.push_back(text::utf8ToUtf16(trim(p.substr(start, gt - start))));
        if (gt == std::string_view::npos) break;
        start = gt + 1;
      }
      return {};
    }
    case CommandKind::screenshot:
      cmd.hostPath = std::string(trim(raw));
      if (cmd.hostPath.empty()) return "screenshot needs a file name";
      return {};
  }
  return "unknown command";
}

}  // namespace

std::optional<KeyStroke> parseKeyName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  for (const auto& k : kNamedKeys)
    if (equalsIgnoreCase(name, k.name)) return KeyStroke{k.vk, k.ch};
  // "F5" gives 0x70 + 5 - 1 = 0x74. A lone "F" is a letter, and "F13" falls through to be refused
  // as more than one character.
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    if (auto n = parseInt(name.substr(1)); n && *n >= 1 && *n <= 12) return KeyStroke{UINT(0x70 + *n - 1), 0};
  }
  if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
    unsigned vk = 0;
    auto digits = name.substr(2);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), vk, 16);
    if (ec != std::errc() || end != digits.data() + digits.size() || vk == 0 || vk > 0xFF) return std::nullopt;
    return KeyStroke{vk, characterOfKey(vk)};
  }
  // One character (one code point of BMP; others have no key of their own).
  auto chars = text::utf8ToUtf16Strict(name);
  // A character beyond the BMP takes two UTF-16 units and is refused here; "é" passes with vk 0.
  if (!chars || chars->size() != 1) return std::nullopt;
  char16_t ch = (*chars)[0];
  return KeyStroke{keyOfCharacter(ch), ch};
}

KeyStroke keyStrokeOf(char16_t ch) { return KeyStroke{keyOfCharacter(ch), ch}; }

std::optional<int> parseButtonName(std::string_view name) {
  for (const auto& b : kButtons)
    if (equalsIgnoreCase(name, b.name)) return b.id;
  return std::nullopt;
}

const char* buttonName(int button) {
  for (const auto& b : kButtons)
    if (b.id == button) return b.name;
  return "?";
}

Script parseScript(std::string_view utf8) {
  Script script;
  // Left in place, the mark would become part of the first line's command name.
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);  // editors may start with a byte order mark
  int lineNo = 0;
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t nl = utf8.find('\n', pos);
    // A last line without '\n' is still parsed; pos then passes the end and stops the loop.
    if (nl == std::string_view::npos) nl = utf8.size();
    std::string_view line = utf8.substr(pos, nl - pos);
    pos = nl + 1;
    // Counted before blank and comment lines are skipped, so messages match the line numbers of
    // the script file.
    ++lineNo;
    std::string_view t = trim(line);
    if (t.empty() || t.front() == '#') continue;
    Command cmd;
    cmd.line = lineNo;
    // Gets the untrimmed line, because text arguments keep their blanks. On an error the partly
    // filled command is dropped.
    std::string error = parseLine(line, cmd);
    if (error.empty())
      script.commands.push_back(std::move(cmd));
    else
      script.errors.push_back({lineNo, std::move(error)});
  }
  return script;
}

}  // namespace platform::automation
