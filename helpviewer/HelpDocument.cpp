/*
 * Decodes the bytes of a help file to UTF-16, splits the text into blocks of plain and link spans,
 * and can write these out again as plain text. For HTML a scanner gathers characters into a run
 * and hands runs and tags, in file order, to a builder that remembers the open block, span, title
 * and link between the calls. A run must reach the builder before the tag after it, because tags
 * change where text goes. Link targets are made absolute when their span begins. Other files
 * become one block per line that isn't empty.
 */
#include "helpviewer/HelpDocument.h"

#include "platform/fs/DevicePath.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/Utf8.h"

namespace helpviewer {

namespace {

using platform::text::asciiLower;

bool endsWithIgnoringCase(std::u16string_view s, std::u16string_view tail) {
  return s.size() >= tail.size() && platform::text::equalsIgnoreAsciiCase(s.substr(s.size() - tail.size()), tail);
}

bool isHtml(std::u16string_view path) {
  return endsWithIgnoringCase(path, u".htm") || endsWithIgnoringCase(path, u".html");
}

// Maps unit by unit, so positions in the result fit the original text; attribute() depends on
// this.
std::u16string lower(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = asciiLower(c);
  return out;
}

bool space(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

struct Entity {
  std::u16string_view name;
  char16_t ch;
};
constexpr Entity kEntities[] = {{u"amp", u'&'},  {u"lt", u'<'},    {u"gt", u'>'},
                                {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", u' '}};

// A decimal (or, with `hex`, hexadecimal) digit's value; -1 for no digit.
int digitValue(char16_t c, bool hex) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  const char16_t l = asciiLower(c);
  return hex && l >= u'a' && l <= u'f' ? l - u'a' + 10 : -1;
}

// The character of an entity at s[at] ('&'); the length it takes in *used.
char16_t entityAt(std::u16string_view s, size_t at, size_t* used) {
  const size_t semi = s.find(u';', at);
  *used = 1;
  // What isn't an entity gives back the & alone with a length of 1, and the rest is read on as
  // plain text. The limit leaves at most 7 units for the name.
  if (semi == std::u16string_view::npos || semi - at > 8) return u'&';
  std::u16string_view name = s.substr(at + 1, semi - at - 1);
  if (!name.empty() && name[0] == u'#') {
    uint32_t v = 0;
    const bool hex = name.size() > 1 && asciiLower(name[1]) == u'x';
    for (char16_t c : name.substr(hex ? 2 : 1)) {
      const int digit = digitValue(c, hex);
      if (digit < 0) return u'&';
      // For &#x41; this gives 4, then 4 * 16 + 1 = 65, the letter A, and *used becomes 6. As v is
      // checked after each digit, the product can't overflow.
      v = v * (hex ? 16 : 10) + uint32_t(digit);
      if (v > 0xFFFF) return u'&';
    }
    *used = semi - at + 1;
    return v ? char16_t(v) : u'?';
  }
  for (const Entity& e : kEntities)
    if (name == e.name) {
      *used = semi - at + 1;
      return e.ch;
    }
  return u'&';
}

// The value of attribute `name` in a tag's text ("a href=\"x.htm\"").
std::u16string attribute(std::u16string_view tag, std::u16string_view name) {
  const std::u16string low = lower(tag);
  size_t at = 0;
  while ((at = low.find(name, at)) != std::u16string::npos) {
    size_t i = at + name.size();
    // The name must follow a blank, or data-href would pass for href.
    const bool starts = at > 0 && space(low[at - 1]);
    while (i < low.size() && space(low[i])) ++i;
    if (!starts || i >= low.size() || low[i] != u'=') {
      at += name.size();
      continue;
    }
    ++i;
    while (i < low.size() && space(low[i])) ++i;
    if (i < tag.size() && (tag[i] == u'"' || tag[i] == u'\'')) {
      const size_t close = tag.find(tag[i], i + 1);
      // The value comes from the original tag, which keeps its case; without a closing quote it
      // runs to the end of the tag.
      return std::u16string(tag.substr(i + 1, (close == std::u16string_view::npos ? tag.size() : close) - i - 1));
    }
    size_t end = i;
    while (end < tag.size() && !space(tag[end])) ++end;
    return std::u16string(tag.substr(i, end - i));
  }
  return {};
}

// Builds blocks from text and tags, folding runs of blanks into one space.
class Builder {
 public:
  explicit Builder(std::u16string_view path) : path_(path) {}

  // A blank is just noted, and written when the next other character comes, so blanks at the ends
  // of a block vanish: "  a \n b " becomes "a b". The note outlasts the call, as the two words may
  // stand on either side of a tag.
  void text(std::u16string_view s) {
    for (char16_t c : s) {
      if (space(c)) {
        pendingSpace_ = true;
        continue;
      }
      if (inTitle_) {
        if (pendingSpace_ && !doc_.title.empty()) doc_.title += u' ';
        pendingSpace_ = false;
        doc_.title += c;
        continue;
      }
      // A blank between two words goes with the text outside a link, so that a
      // link's text has none at its ends.
      if (pendingSpace_ && !blockEmpty()) {
        HelpSpan& last = doc_.blocks.back().spans.back();
        // An open span takes the blank itself. In x <a href=y>z</a> w, the blank before z goes to
        // the span of x, and the one after the link starts a new plain span that w then joins.
        if (spanOpen_ || !last.isLink)
          last.text += u' ';
        else if (linkOpen_)
          doc_.blocks.back().spans.push_back(HelpSpan{u" ", u"", false});  // between two links
        else
          currentSpan().text += u' ';
      }
      pendingSpace_ = false;
      currentSpan().text += c;
    }
  }

  void tag(std::u16string_view inside) {
    const bool closing = !inside.empty() && inside[0] == u'/';
    std::u16string_view body = closing ? inside.substr(1) : inside;
    // The name ends at a blank or a slash, so br/ counts as br. Tags not handled below change
    // nothing, and their text stays in the current span.
    size_t n = 0;
    while (n < body.size() && !space(body[n]) && body[n] != u'/') ++n;
    const std::u16string name = lower(body.substr(0, n));
    if (name == u"title") {
      inTitle_ = !closing;
      pendingSpace_ = false;
    } else if (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6') {
      endBlock();
      heading_ = closing ? 0 : name[1] - u'0';
    } else if (name == u"p" || name == u"br" || name == u"li" || name == u"div" || name == u"tr") {
      endBlock();
    } else if (name == u"a") {
      linkOpen_ = !closing;
      href_ = closing ? std::u16string() : attribute(body, u"href");
      // Makes the next character open a new span, so that text inside and outside the link doesn't
      // mix.
      spanOpen_ = false;
    }
  }

  HelpDocument finish() {
    endBlock();
    return std::move(doc_);
  }

 private:
  bool blockEmpty() const { return !blockOpen_ || doc_.blocks.back().spans.empty(); }

  // Opens block and span as late as the first character that needs them, so tags in a row, such as
  // </p><p>, leave no empty block.
  HelpSpan& currentSpan() {
    if (!blockOpen_) {
      doc_.blocks.push_back(HelpBlock{heading_, {}});
      blockOpen_ = true;
      spanOpen_ = false;
    }
    auto& spans = doc_.blocks.back().spans;
    if (!spanOpen_ || spans.empty()) {
      // A link whose target resolves to nothing, such as one to another scheme, is still a link,
      // with an empty target; an a tag without href gives plain text.
      spans.push_back(HelpSpan{u"", linkOpen_ ? resolveLink(path_, href_) : u"", linkOpen_ && !href_.empty()});
      spanOpen_ = true;
    }
    return spans.back();
  }

  void endBlock() {
    blockOpen_ = false;
    spanOpen_ = false;
    pendingSpace_ = false;
  }

  std::u16string path_;
  HelpDocument doc_;
  // Level for blocks yet to be opened: 1 to 6 within a heading, otherwise 0.
  int heading_ = 0;
  bool blockOpen_ = false, spanOpen_ = false, pendingSpace_ = false, inTitle_ = false, linkOpen_ = false;
  std::u16string href_;
};

HelpDocument parseHtml(std::u16string_view s, std::u16string_view path) {
  Builder b(path);
  std::u16string run;
  for (size_t i = 0; i < s.size();) {
    if (s[i] == u'<') {
      b.text(run);
      run.clear();
      // Tested before the tag, since a comment may contain >. Without its end the comment swallows
      // the rest of the file.
      if (s.substr(i, 4) == u"<!--") {
        const size_t end = s.find(u"-->", i + 4);
        i = end == std::u16string_view::npos ? s.size() : end + 3;
        continue;
      }
      const size_t end = s.find(u'>', i + 1);
      if (end == std::u16string_view::npos) break;
      b.tag(s.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (s[i] == u'&') {
      size_t used;
      // The decoded character goes into the run and isn't scanned again, so &lt; can't begin a
      // tag.
      run += entityAt(s, i, &used);
      i += used;
    } else {
      run += s[i++];
    }
  }
  b.text(run);
  return b.finish();
}

HelpDocument parseText(std::u16string_view s) {
  HelpDocument doc;
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find(u'\n', start);
    if (end == std::u16string_view::npos) end = s.size();
    std::u16string_view line = s.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    if (!line.empty()) doc.blocks.push_back(HelpBlock{0, {HelpSpan{std::u16string(line), u"", false}}});
    start = end + 1;
  }
  return doc;
}

}  // namespace

// From \Windows\Help\a.htm, the link ../b.htm#x loses #x, becomes \Windows\Help\..\b.htm and ends
// as \Windows\b.htm. The result is empty for a bare fragment, another scheme or a path with no
// names left.
std::u16string resolveLink(std::u16string_view path, std::u16string_view href) {
  std::u16string target(href.substr(0, href.find(u'#')));
  if (target.empty()) return {};
  if (platform::text::equalsIgnoreAsciiCase(target.substr(0, std::min<size_t>(5, target.size())), u"file:"))
    target.erase(0, 5);
  else if (target.find(u':') != std::u16string::npos)
    return {};  // another scheme
  for (char16_t& c : target)
    if (c == u'/') c = u'\\';
  if (target.empty()) return {};
  if (target[0] != u'\\') {
    const size_t slash = path.rfind(u'\\');
    target = std::u16string(slash == std::u16string_view::npos ? u"" : path.substr(0, slash)) + u"\\" + target;
  }
  // Names of the path, with "." and ".." applied; ".." at the root stays there.
  std::vector<std::u16string> names;
  size_t at = 0;
  while (at < target.size()) {
    size_t end = target.find(u'\\', at);
    if (end == std::u16string::npos) end = target.size();
    std::u16string name = target.substr(at, end - at);
    if (name == u"..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != u".") {
      names.push_back(name);
    }
    at = end + 1;
  }
  std::u16string out;
  for (const auto& n : names) out += u"\\" + n;
  return out;
}

HelpDocument parseHelp(std::u16string_view text, std::u16string_view path) {
  return isHtml(path) ? parseHtml(text, path) : parseText(text);
}

std::u16string decodeHelpFile(const std::vector<uint8_t>& bytes) {
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    std::u16string out;
    // The low byte comes first; an odd byte at the end is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) out += char16_t(bytes[i] | bytes[i + 1] << 8);
    return out;
  }
  size_t skip = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
  return platform::text::utf8ToUtf16(
      std::string_view(reinterpret_cast<const char*>(bytes.data()) + skip, bytes.size() - skip));
}

std::string renderAsText(const HelpDocument& doc) {
  std::string out;
  if (!doc.title.empty()) out += "title: " + platform::text::utf16ToUtf8(doc.title) + "\n";
  for (const HelpBlock& b : doc.blocks) {
    // A heading of level 2 gets ## and a space before its text.
    std::u16string line(size_t(b.heading), u'#');
    if (b.heading) line += u' ';
    for (const HelpSpan& s : b.spans)
      line += s.isLink ? u"[" + s.text + u"](" + (s.link.empty() ? u"off the device" : s.link) + u")" : s.text;
    out += platform::text::utf16ToUtf8(line) + "\n";
  }
  return out;
}

}  // namespace helpviewer
