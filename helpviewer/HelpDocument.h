// A help file as the help viewer shows it: headings, paragraphs and links. Help
// files are HTML of a small kind (h1-h6, p, br, li, a href, title; other tags are
// dropped) or plain text (one paragraph a line).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace helpviewer {

struct HelpSpan {
  std::u16string text;
  // The device path the span links to; empty for plain text and for links that
  // lead off the device (http:, mailto:, ...), which are shown but not followed.
  std::u16string link;
  bool isLink = false;
};

struct HelpBlock {
  int heading = 0;  // 1..6, 0 for a paragraph
  std::vector<HelpSpan> spans;
};

struct HelpDocument {
  std::u16string title;
  std::vector<HelpBlock> blocks;
};

// `path` is the file's device path: links are resolved against its folder.
HelpDocument parseHelp(std::u16string_view text, std::u16string_view path);
// The device path of a link in the file at `path`; empty when it leaves the device.
std::u16string resolveLink(std::u16string_view path, std::u16string_view href);
// The text of a help file's bytes: UTF-16 after its byte-order mark, else UTF-8.
std::u16string decodeHelpFile(const std::vector<uint8_t>& bytes);
// The document as lines of text: "# " before a heading (one # a level), links
// as "[text](target)".
std::string renderAsText(const HelpDocument& doc);

}  // namespace helpviewer
