/*
 * Holds the text and the two ends of the selection as indices into it, and derives the table of
 * lines only when something asks for it. Typing and deleting first adjust the selection, then go
 * through one replace routine that applies the limit and moves the caret. An edit drops the part
 * of the line table it can affect, while a new text, style or wrap width drops all of it. Code
 * that alters the text must do the same, or the line queries would answer from old positions.
 */
#include "platform/ui/controls/EditModel.h"

#include <algorithm>

#include "platform/text/AsciiCase.h"
#include "platform/ui/EditConstants.h"

namespace platform::ui::controls {

bool EditModel::multiLine() const { return style_ & ES_MULTILINE; }
bool EditModel::readOnly() const { return style_ & ES_READONLY; }
bool EditModel::wraps() const { return multiLine() && !(style_ & ES_AUTOHSCROLL) && wrapWidth_ > 0 && measure_; }

void EditModel::setStyle(DWORD style) {
  // The window procedure calls this for every message, so an unchanged style must not cost the
  // line table.
  if (style != style_) changed();
  style_ = style;
}

void EditModel::setWrap(int width, Measure measure) {
  wrapWidth_ = width;
  measure_ = std::move(measure);
  // Dropped even at an equal width, because the new function may measure differently.
  changed();
}

// Breaks one text line (no break characters inside) into lines no wider than the wrap
// width: after the last space that fits, or inside a word too long for a line.
void EditModel::wrapInto(size_t start, size_t end, std::vector<Line>& out) const {
  std::u16string_view all(text_);
  while (true) {
    size_t length = end - start;
    // An empty text line is pushed too, so blank lines count as lines.
    if (!wraps() || length == 0 || measure_(all.substr(start, length)) <= wrapWidth_) {
      out.push_back({start, length});
      return;
    }
    // At least one character is taken even when it is wider than the line; otherwise the loop
    // would never advance.
    size_t fit = 1;
    while (fit < length && measure_(all.substr(start, fit + 1)) <= wrapWidth_) ++fit;
    size_t cut = fit;
    // The space stays at the end of the line it closes. At 10 pixels a character and a width of
    // 60, "one two three" fits "one tw", so the cut goes back to 4, giving "one ", "two " and
    // "three". With no space found, the cut stays at the fit and splits the word.
    for (size_t i = fit; i > 0; --i)
      if (all[start + i - 1] == u' ') {
        cut = i;
        break;
      }
    out.push_back({start, cut});
    start += cut;
  }
}

void EditModel::changed() {
  lines_.clear();
  linesFrom_ = 0;
  linesValid_ = false;
}

// The text before `at` is as it was: the lines of its text lines (up to the last
// break before `at`) stay, and only the rest is broken into lines again. Appending
// to a long text (the console) then costs what the new text costs. Only "\r\n"
// breaks (see lines()): the last one before `at` ends a text line.
void EditModel::changedFrom(size_t at) {
  // Looks backwards for a "\r\n" lying wholly before `at`, passing over lone "\n" characters. For
  // "ab\r\ncd" and an edit at 6, the break is found at 2 and 3, so the line at 0 stays and
  // rebuilding starts from 4.
  size_t from = 0;
  for (size_t nl = at < 2 ? std::u16string::npos : text_.rfind(u'\n', at - 1); nl != std::u16string::npos && nl > 0;
       nl = text_.rfind(u'\n', nl - 1))
    if (text_[nl - 1] == u'\r') {
      from = nl + 1;
      break;
    }
  // An earlier edit has already cut the table at or before this point. Moving linesFrom_ forward
  // now would leave a gap of lines never rebuilt.
  if (!linesValid_ && linesFrom_ <= from) return;
  auto firstGone = std::lower_bound(lines_.begin(), lines_.end(), from,
                                    [](const Line& l, size_t start) { return l.start < start; });
  lines_.erase(firstGone, lines_.end());
  linesFrom_ = from;
  linesValid_ = false;
}

const std::vector<EditModel::Line>& EditModel::lines() const {
  if (linesValid_) return lines_;
  // Resumes after the lines kept by changedFrom and appends to them.
  size_t start = linesFrom_;
  for (size_t i = start;; ++i) {
    bool crlf = i + 1 < text_.size() && text_[i] == u'\r' && text_[i + 1] == u'\n';
    // The end of the text closes a line as a break does, so the table is never empty and "ab\r\n"
    // gives two lines, the second empty at index 4.
    if (i >= text_.size() || crlf) {
      wrapInto(start, std::min(i, text_.size()), lines_);
      if (i >= text_.size()) break;
      start = i + (crlf ? 2 : 1);
      // The loop's own increment then lands on the first character after the break.
      i = start - 1;
    }
  }
  linesValid_ = true;
  return lines_;
}

void EditModel::setText(std::u16string_view text) {
  text_ = text;
  changed();
  // With neither character present both searches give npos and the whole text stays.
  if (!multiLine()) text_ = text_.substr(0, std::min(text_.find(u'\r'), text_.find(u'\n')));
  anchor_ = caret_ = 0;
  firstVisible_ = 0;
  modified_ = false;
}

void EditModel::collapse(size_t at) { anchor_ = caret_ = std::min(at, text_.size()); }

void EditModel::setSel(int32_t start, int32_t end) {
  if (start == -1) {
    collapse(caret_);
    return;
  }
  // Any negative value means the end of the text: on "hello", 0 and -1 select 0 to 5. The ends are
  // not sorted, so 4 and 1 leave the caret before the anchor.
  auto cut = [&](int32_t v) { return v < 0 ? text_.size() : std::min(size_t(v), text_.size()); };
  anchor_ = cut(start);
  caret_ = cut(end);
}

bool EditModel::replaceSel(std::u16string_view text) {
  if (!multiLine()) text = text.substr(0, std::min(text.find(u'\r'), text.find(u'\n')));
  size_t start = selStart(), end = selEnd();
  size_t kept = text_.size() - (end - start);
  // The characters being replaced free their room: with a limit of 10, a text of 9 and 2 selected,
  // 7 are kept and 3 may go in. The limit can be lower than what is kept, and then the room is 0
  // rather than a wrapped value.
  size_t room = limit_ > kept ? limit_ - kept : 0;
  bool fits = text.size() <= room;
  if (!fits) text = text.substr(0, room);
  text_.replace(start, end - start, text);
  changedFrom(start);
  // Also brings both ends back into range, as they may lie past the end of a shortened text.
  collapse(start + text.size());
  modified_ = true;
  return fits;
}

EditModel::Typed EditModel::type(char16_t ch) {
  if (readOnly()) return Typed::ignored;
  if (ch == 8) {  // backspace
    if (selStart() == selEnd()) {
      if (caret_ == 0) return Typed::ignored;
      size_t from = caret_ - 1;
      // A line break goes as a pair: in "a\r\n" with the caret at 3, the selection becomes 1 to 3,
      // so no lone "\r" is left behind.
      if (from > 0 && text_[from] == u'\n' && text_[from - 1] == u'\r') --from;
      anchor_ = from;
    }
    replaceSel({});
    return Typed::changed;
  }
  std::u16string insert;
  if (ch == u'\r' || ch == u'\n') {
    if (!multiLine()) return Typed::ignored;
    // Enter takes two characters of the limit, so with room for just one it is refused whole.
    insert = u"\r\n";
  } else if (ch == u'\t') {
    if (!multiLine()) return Typed::ignored;
    insert = u"\t";
  } else if (ch < 0x20) {
    return Typed::ignored;
  } else {
    if ((style_ & ES_NUMBER) && (ch < u'0' || ch > u'9')) return Typed::ignored;
    if (style_ & ES_UPPERCASE) ch = text::asciiUpper(ch);
    if (style_ & ES_LOWERCASE) ch = text::asciiLower(ch);
    insert = std::u16string(1, ch);
  }
  // A character that does not fit changes nothing.
  if (text_.size() - (selEnd() - selStart()) + insert.size() > limit_) return Typed::full;
  replaceSel(insert);
  return Typed::changed;
}

bool EditModel::deleteForward() {
  if (readOnly()) return false;
  if (selStart() == selEnd()) {
    // Returning false here lets the caller skip the change notifications.
    if (caret_ >= text_.size()) return false;
    size_t to = caret_ + 1;
    if (text_[caret_] == u'\r' && to < text_.size() && text_[to] == u'\n') ++to;
    // Selects the character after the caret, or a whole "\r\n", for replaceSel to remove.
    anchor_ = to;
  }
  replaceSel({});
  return true;
}

size_t EditModel::lineCount() const { return lines().size(); }

int32_t EditModel::lineIndex(int32_t line) const {
  if (line < 0) line = int32_t(lineFromChar(caret_));
  const auto& ls = lines();
  return size_t(line) < ls.size() ? int32_t(ls[size_t(line)].start) : -1;
}

size_t EditModel::lineFromChar(size_t index) const {
  const auto& ls = lines();
  auto after = std::upper_bound(ls.begin(), ls.end(), index, [](size_t i, const Line& l) { return i < l.start; });
  return after == ls.begin() ? 0 : size_t(after - ls.begin()) - 1;
}

size_t EditModel::lineLength(size_t index) const { return lines()[lineFromChar(index)].length; }

std::u16string_view EditModel::line(size_t n) const {
  const auto& ls = lines();
  if (n >= ls.size()) return {};
  // A view into the text itself, good only until the next edit.
  return std::u16string_view(text_).substr(ls[n].start, ls[n].length);
}

void EditModel::move(Move m, bool extend) {
  size_t to = caret_;
  size_t lineNo = lineFromChar(caret_);
  const Line here = lines()[lineNo];
  size_t start = here.start;
  switch (m) {
    case Move::left:
      // Without extending, Left over a selection goes to its start instead of stepping from the
      // caret; Right likewise goes to its end.
      if (!extend && selStart() != selEnd()) {
        to = selStart();
        break;
      }
      if (to > 0) to -= (to >= 2 && text_[to - 1] == u'\n' && text_[to - 2] == u'\r') ? 2 : 1;
      break;
    case Move::right:
      if (!extend && selStart() != selEnd()) {
        to = selEnd();
        break;
      }
      if (to < text_.size()) to += (text_[to] == u'\r' && to + 1 < text_.size() && text_[to + 1] == u'\n') ? 2 : 1;
      break;
    case Move::home:
      to = start;
      break;
    case Move::end:
      to = start + here.length;
      break;
    case Move::up:
    case Move::down: {
      if (m == Move::up && lineNo == 0) break;
      size_t otherNo = m == Move::up ? lineNo - 1 : lineNo + 1;
      if (otherNo >= lines().size()) break;
      const Line other = lines()[otherNo];
      // The column is counted in characters and cut to the other line: from column 8 to a line of
      // 3 the caret lands at 3. The old column is not remembered for the next move.
      to = other.start + std::min(caret_ - start, other.length);
      break;
    }
    case Move::textStart:
      to = 0;
      break;
    case Move::textEnd:
      to = text_.size();
      break;
  }
  caret_ = to;
  if (!extend) anchor_ = to;
}

void EditModel::scrollLines(int32_t delta) {
  int64_t first = int64_t(firstVisible_) + delta;
  int64_t last = int64_t(lineCount()) - 1;
  firstVisible_ = size_t(std::clamp<int64_t>(first, 0, std::max<int64_t>(last, 0)));
}

void EditModel::scrollToCaret(size_t visibleLines) {
  // With zero lines the formula below would put the first visible line one past the caret's.
  if (visibleLines == 0) visibleLines = 1;
  size_t line = lineFromChar(caret_);
  if (line < firstVisible_) firstVisible_ = line;
  else if (line >= firstVisible_ + visibleLines) firstVisible_ = line - visibleLines + 1;
}

}  // namespace platform::ui::controls
