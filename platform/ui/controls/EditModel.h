// The text, selection and editing rules of the EDIT control, apart from any window.
//
// Line breaks are "\r\n" as on the device, and only they are: a lone "\n" or "\r"
// stays a character of its line (an applet's text is shown without any conversion).
// A multi-line edit without ES_AUTOHSCROLL also wraps its lines at word boundaries
// to the width it is given; lines are then the wrapped lines, as the line messages
// count them. The selection keeps its anchor and its caret end: the
// caret may lie before the anchor.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DeviceTypes.h"

namespace platform::ui::controls {

class EditModel {
 public:
  static constexpr size_t kDefaultLimit = 30000;  // characters the user may enter
  static constexpr size_t kMaxLimit = 0x7FFFFFFE;  // EM_SETLIMITTEXT with 0

  explicit EditModel(DWORD style = 0) : style_(style) {}

  DWORD style() const { return style_; }
  void setStyle(DWORD style);
  using Measure = std::function<int(std::u16string_view)>;
  // The width to wrap to (0: none) and how wide a text is; used only by a multi-line
  // edit without ES_AUTOHSCROLL.
  void setWrap(int width, Measure measure);
  bool multiLine() const;
  bool readOnly() const;

  const std::u16string& text() const { return text_; }
  // The whole text, without the limit; the caret goes to the start.
  void setText(std::u16string_view text);

  size_t anchor() const { return anchor_; }
  size_t caret() const { return caret_; }
  size_t selStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
  size_t selEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
  // EM_SETSEL: start -1 drops the selection and keeps the caret; other values are cut
  // to the text (so -1 as the end means the end of the text).
  void setSel(int32_t start, int32_t end);

  size_t limit() const { return limit_; }
  void setLimit(size_t limit) { limit_ = limit == 0 ? kMaxLimit : limit; }

  // Replaces the selection; returns false when the limit cut the text short.
  // A single-line edit keeps only the text before the first line break.
  bool replaceSel(std::u16string_view text);

  enum class Typed { ignored, changed, full };
  // A character typed by the user (WM_CHAR): honours read-only, ES_NUMBER, the case
  // styles, backspace, and Enter and Tab in multi-line edits.
  Typed type(char16_t ch);
  bool deleteForward();  // the Delete key

  enum class Move { left, right, home, end, up, down, textStart, textEnd };
  void move(Move move, bool extend);

  bool modified() const { return modified_; }
  void setModified(bool m) { modified_ = m; }

  // Lines: their count, the index of a line's first character (-1 line: the caret's),
  // the line holding a character, the length of the line holding a character.
  size_t lineCount() const;
  int32_t lineIndex(int32_t line) const;
  size_t lineFromChar(size_t index) const;
  size_t lineLength(size_t index) const;
  std::u16string_view line(size_t line) const;

  size_t firstVisibleLine() const { return firstVisible_; }
  struct Line {
    size_t start = 0;
    size_t length = 0;  // without the line break
  };
  const std::vector<Line>& lines() const;
  void scrollLines(int32_t delta);
  // Makes the caret's line one of the `visibleLines` lines shown.
  void scrollToCaret(size_t visibleLines);

 private:
  bool wraps() const;
  void changed();
  void changedFrom(size_t at);
  void wrapInto(size_t start, size_t end, std::vector<Line>& out) const;
  void collapse(size_t at);

  DWORD style_;
  std::u16string text_;
  size_t anchor_ = 0;
  size_t caret_ = 0;
  size_t limit_ = kDefaultLimit;
  bool modified_ = false;
  size_t firstVisible_ = 0;
  int wrapWidth_ = 0;
  Measure measure_;
  mutable std::vector<Line> lines_;
  mutable bool linesValid_ = false;
  size_t linesFrom_ = 0;  // lines_ holds the lines of the text before this break
};

}  // namespace platform::ui::controls
