// The automation script: one command a line, as headless runs and tests drive the
// runtime with it. Parsing is pure; the Driver carries the commands out.
//
// A line whose first non-blank character is '#' is a comment. Commands with
// number arguments may end in a "# ..." comment too; commands that take text
// (type, input, file, menu, screenshot) take the rest of the line as it stands,
// so a '#' there is part of the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DeviceTypes.h"

namespace platform::automation {

enum class CommandKind { tap, down, move, up, key, type, answer, input, file, menu, wait, idle, screenshot, close };

// A key as the script names it: the virtual key and the character it types (0: none).
struct KeyStroke {
  UINT vk = 0;
  char16_t ch = 0;
};

struct Command {
  CommandKind kind = CommandKind::idle;
  int line = 0;                    // 1-based, for messages
  int x = 0, y = 0;                // pen commands
  int ms = 0;                      // wait
  int button = 0;                  // answer: IDOK, IDCANCEL, IDYES, ...
  KeyStroke key;                   // key
  std::u16string text;             // type, input, file (empty with no path: cancel)
  bool cancel = false;             // file without a path
  std::vector<std::u16string> path;  // menu: "File>Console" -> {"File", "Console"}
  std::string hostPath;            // screenshot: a host file name, UTF-8
};

struct ScriptError {
  int line = 0;
  std::string message;
};

struct Script {
  std::vector<Command> commands;
  std::vector<ScriptError> errors;  // bad lines are reported and left out
};

Script parseScript(std::string_view utf8);

// "Enter", "F5", "0x41", "a", "é": nullopt for anything else.
std::optional<KeyStroke> parseKeyName(std::string_view name);
// The stroke that types one character: its own key where it has one (letters, digits,
// Enter, Tab, space...), else the character alone (vk 0).
KeyStroke keyStrokeOf(char16_t ch);
// "OK", "Cancel", "Yes", "No", "Abort", "Retry", "Ignore" (any case): the button id.
std::optional<int> parseButtonName(std::string_view name);
// The name of a button id for "msgbox -> NAME" lines; "?" for an unknown id.
const char* buttonName(int button);

}  // namespace platform::automation
