// The kinds that `messagebox` takes, as message-box styles, and the answers it
// gives back. Applets pass and compare these numbers, so they are part of the
// applet interface; the reference lists them from here.
#pragma once

#include <cstdint>
#include <span>

#include "platform/ui/MessageBoxConstants.h"

namespace interaction {

struct MessageBoxKind {
  int32_t kind;
  uint32_t style;
  const char* shows;
};

// Icon kinds; any other kind shows no icon.
inline constexpr MessageBoxKind kMessageBoxIcons[] = {
    {1, platform::ui::MB_ICONASTERISK, "the information icon"},
    {2, platform::ui::MB_ICONASTERISK, "the information icon"},
    {3, platform::ui::MB_ICONHAND, "the stop icon"},
};
inline constexpr char kMessageBoxOtherIcon[] = "no icon";

// Button kinds; any other kind shows OK alone.
inline constexpr MessageBoxKind kMessageBoxButtons[] = {
    {1, platform::ui::MB_OKCANCEL, "OK and Cancel"},
    {2, platform::ui::MB_YESNO, "Yes and No"},
    {3, platform::ui::MB_YESNOCANCEL, "Yes, No and Cancel"},
};
inline constexpr char kMessageBoxOtherButtons[] = "OK";

struct MessageBoxAnswer {
  int answer;  // the button chosen, as the message box gives it
  int32_t result;
  const char* button;
};

// What `messagebox` returns for the button chosen; any other answer gives 0.
inline constexpr MessageBoxAnswer kMessageBoxAnswers[] = {
    {platform::ui::IDOK, 1, "OK"},
    {platform::ui::IDYES, 1, "Yes"},
    {platform::ui::IDNO, 0, "No"},
    {platform::ui::IDCANCEL, -1, "Cancel"},
};

// The entry of a kind, nullptr for a kind the table does not list.
inline const MessageBoxKind* findMessageBoxKind(std::span<const MessageBoxKind> kinds, int32_t kind) {
  for (const MessageBoxKind& k : kinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

// The style of a kind, 0 for a kind the table does not list.
inline uint32_t messageBoxStyle(std::span<const MessageBoxKind> kinds, int32_t kind) {
  const MessageBoxKind* k = findMessageBoxKind(kinds, kind);
  return k ? k->style : 0;
}

}  // namespace interaction
