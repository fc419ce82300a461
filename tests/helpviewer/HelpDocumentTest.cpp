// Help files as the viewer reads them, and vchelp's headless output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "helpviewer/HelpDocument.h"
#include "platform/text/Utf8.h"

namespace {

using namespace helpviewer;
namespace stdfs = std::filesystem;

// path matters twice: its extension tells HTML from plain text, and its folder is the base for
// relative links. With the default, b.htm becomes \Windows\b.htm.
std::string text(std::string_view html, std::u16string_view path = u"\\Windows\\a.htm") {
  return renderAsText(parseHelp(platform::text::utf8ToUtf16(html), path));
}

// Link targets appear in parentheses after resolving. The href with doubled backslashes climbs
// from \Windows to the root, counts the pair as one separator and drops #x, giving \c.htm. A web
// address or a bare fragment reads "off the device". Unknown entities stay as written, and
// paragraphs of blanks alone vanish.
TEST(HelpDocumentTest, HtmlBecomesHeadingsParagraphsAndLinks) {
  struct Case {
    const char* html;
    const char* text;
  } cases[] = {
      {"<html><head><title> The\n title </title></head><body><H1>Top</H1><p>One\n  two</p></body>",
       "title: The title\n# Top\nOne two\n"},
      {"<h2>A</h2>b<br>c<ul><li>d</li><li>e</li></ul><h6>f</h6>", "## A\nb\nc\nd\ne\n###### f\n"},
      {"See <a href=\"b.htm\">the next page</a>, <A HREF='..\\\\c.htm#x'>up</A> or <a href=http://x.org>web</a>.",
       "See [the next page](\\Windows\\b.htm), [up](\\c.htm) or [web](off the device).\n"},
      {"<a href=\"file:\\My Documents\\n.htm\">n</a> <a href=\"/x/./y/../z.htm\">z</a> <a href=\"#top\">t</a>",
       "[n](\\My Documents\\n.htm) [z](\\x\\z.htm) [t](off the device)\n"},
      {"a &amp; b &lt;c&gt; &quot;d&quot; &#65;&#x42; &bogus; &", "a & b <c> \"d\" AB &bogus; &\n"},
      {"<!-- <h1>hidden</h1> -->shown<script", "shown\n"},
      {"", ""},
      {"<p></p><p>  </p>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.html), c.text) << c.html;
}

TEST(HelpDocumentTest, PlainTextIsALineAParagraph) {
  // The .txt path keeps the tags as text; the carriage return is dropped and the empty line makes
  // no paragraph.
  EXPECT_EQ(text("first line\r\n\n<b>second</b>\n", u"\\My Documents\\a.txt"), "first line\n<b>second</b>\n");
}

TEST(HelpDocumentTest, LinksResolveWithinTheDevice) {
  struct Case {
    const char16_t* href;
    const char16_t* target;
  } cases[] = {
      {u"b.htm", u"\\Help\\Sub\\b.htm"},
      {u"..\\b.htm", u"\\Help\\b.htm"},
      {u"../../../../b.htm", u"\\b.htm"},
      {u"\\Windows\\c.htm", u"\\Windows\\c.htm"},
      {u"FILE:d.htm", u"\\Help\\Sub\\d.htm"},
      {u"mailto:x@y", u""},
      {u"", u""},
      {u"#only", u""},
  };
  // The base file's name is removed first, so b.htm lands in \Help\Sub. Climbing stops at the
  // root: four steps up from two folders deep still give \b.htm. The file: prefix is matched in
  // any case and cut off, while another scheme, an empty href and a bare fragment give an empty
  // target.
  for (const Case& c : cases) EXPECT_EQ(resolveLink(u"\\Help\\Sub\\a.htm", c.href), c.target);
}

TEST(HelpDocumentTest, FilesAreUtf8OrMarkedUtf16) {
  // The mark at the front chooses the decoding and is not part of the text. C3 A9 here and E9 00
  // below are the same letter.
  EXPECT_EQ(decodeHelpFile({0xEF, 0xBB, 0xBF, 'h', 0xC3, 0xA9}), u"h\u00e9");
  EXPECT_EQ(decodeHelpFile({0xFF, 0xFE, 'h', 0, 0xE9, 0}), u"h\u00e9");
  EXPECT_EQ(decodeHelpFile({}), u"");
}

TEST(VchelpTest, HeadlessItWritesTheFileOrSaysWhyNot) {
  const stdfs::path dir = stdfs::path(testing::TempDir()) / ("vchelp-" + std::to_string(getpid()));
  stdfs::create_directories(dir / "root" / "Windows");
  std::ofstream(dir / "root" / "Windows" / "x.htm") << "<h1>X</h1>";
  // words goes into the shell command as it stands, so paths bring their own single quotes to keep
  // the backslashes. Both output streams end up in one file, which lets error messages be compared
  // too.
  auto run = [&](const std::string& words) {
    std::string cmd = std::string(VCHELP_PATH) + " --headless --root='" + (dir / "root").string() + "' " + words +
                      " >'" + (dir / "out").string() + "' 2>&1";
    // std::system returns a wait status, from which the exit code has to be extracted.
    const int status = WEXITSTATUS(std::system(cmd.c_str()));
    std::ifstream in(dir / "out");
    std::stringstream s;
    s << in.rdbuf();
    return std::make_pair(status, s.str());
  };
  EXPECT_EQ(run("'file:\\Windows\\x.htm'"), std::make_pair(0, std::string("help \\Windows\\x.htm\n# X\n")));
  // The file is found without regard to case, but the heading repeats the path as it was typed.
  EXPECT_EQ(run("'\\windows\\X.HTM'"), std::make_pair(0, std::string("help \\windows\\X.HTM\n# X\n")));
  EXPECT_EQ(run("'file:\\Windows\\missing.htm'"),
            std::make_pair(2, std::string("vchelp: cannot open the help file \\Windows\\missing.htm\n")));
  EXPECT_EQ(run("'file:\\..\\..\\etc\\passwd'").first, 2);
  // No file and an unknown option end with 2, just as a file that cannot be opened does, so the
  // code alone does not tell them apart.
  EXPECT_EQ(run("").first, 2);
  EXPECT_EQ(run("--bogus x").first, 2);
  EXPECT_EQ(run("--help").first, 0);
  stdfs::remove_all(dir);
}

}  // namespace
