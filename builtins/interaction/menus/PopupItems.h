// The item string of the pop-up menu builtins: item texts and ids in turn,
// separated by any of '^', '|', ',', tab and line feed (a run of them counts as
// one). A text beginning with "---" is a separator (its id is read and ignored); a
// last text without an id is left out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace interaction {

struct PopupItem {
  std::u16string text;
  int32_t id = 0;
  bool separator = false;
};

// `hexIds` false: the ids are read as decimal numbers only.
std::vector<PopupItem> parsePopupItems(std::u16string_view items, bool hexIds = true);

// An item id: white space, then an optional sign, then decimal digits, or "0x"/"0X"
// and hexadecimal digits (a sign before them is ignored); reading stops at the
// first other character, and no digits give 0. Overlong numbers wrap. Without
// `hex`, "0x10" reads as 0.
int32_t parseItemId(std::u16string_view token, bool hex = true);

}  // namespace interaction
