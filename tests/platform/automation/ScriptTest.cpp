/*
 * Checks the script parser, which turns each line into one command or one error and skips blank
 * lines and comment lines. A bad line doesn't stop the parser, so commands and errors come back
 * side by side, each with its line number. Key and button names are also tested through their own
 * parsers.
 */
#include "platform/automation/Script.h"

#include <gtest/gtest.h>

#include "platform/automation/ModalAnswers.h"

namespace platform::automation {
namespace {

TEST(Script, ParsesEveryCommand) {
  auto s = parseScript(
      "\xEF\xBB\xBF# a comment after a byte order mark\n"
      "tap 10 20\n"
      "  down 1 2   # pen down\n"
      "move -3 4\n"
      "up 5 6\r\n"
      "key Enter\n"
      "type  two  spaces # kept\n"
      "answer no\n"
      "input Ann Smith\n"
      "file \\My Documents\\a.txt\n"
      "file\n"
      "menu File > Console\n"
      "wait 250\n"
      "\n"
      "idle\n"
      "screenshot out dir/shot.png\n"
      "close\n");
  ASSERT_TRUE(s.errors.empty()) << s.errors[0].message;
  // The text has 17 lines; the comment line and the blank line give no command, which leaves 15.
  ASSERT_EQ(s.commands.size(), 15u);
  const auto& c = s.commands;
  EXPECT_EQ(c[0].kind, CommandKind::tap);
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[0].x, 10);
  EXPECT_EQ(c[0].y, 20);
  EXPECT_EQ(c[1].kind, CommandKind::down);
  EXPECT_EQ(c[2].x, -3);
  EXPECT_EQ(c[3].kind, CommandKind::up);
  EXPECT_EQ(c[3].y, 6);
  EXPECT_EQ(c[4].key.vk, 0x0Du);
  EXPECT_EQ(c[4].key.ch, u'\r');
  // Only the one space after the command word is taken away. The second space and the # belong to
  // the text, whereas the # after the down command starts a comment.
  EXPECT_EQ(c[5].text, u" two  spaces # kept");
  EXPECT_EQ(c[6].button, IDNO);
  EXPECT_EQ(c[7].text, u"Ann Smith");
  EXPECT_EQ(c[8].text, u"\\My Documents\\a.txt");
  EXPECT_FALSE(c[8].cancel);
  EXPECT_TRUE(c[9].cancel);
  EXPECT_EQ(c[10].path, (std::vector<std::u16string>{u"File", u"Console"}));
  EXPECT_EQ(c[11].ms, 250);
  EXPECT_EQ(c[12].kind, CommandKind::idle);
  EXPECT_EQ(c[13].hostPath, "out dir/shot.png");
  EXPECT_EQ(c[14].kind, CommandKind::close);
}

TEST(Script, ReportsBadLinesAndKeepsTheRest) {
  // Eight lines each fail in their own way, and only the ninth gives a command.
  auto s = parseScript("tap 1\nfly 2 3\nwait -5\nanswer Maybe\nkey Sprint\nidle now\nmenu\nscreenshot\ntap 7 8\n");
  ASSERT_EQ(s.commands.size(), 1u);
  EXPECT_EQ(s.commands[0].x, 7);
  ASSERT_EQ(s.errors.size(), 8u);
  EXPECT_EQ(s.errors[0].line, 1);
  EXPECT_EQ(s.errors[1].line, 2);
  EXPECT_NE(s.errors[1].message.find("fly"), std::string::npos);
  EXPECT_EQ(s.errors[7].line, 8);
}

TEST(Script, KeyNames) {
  struct Case {
    const char* name;
    UINT vk;
    char16_t ch;
  };
  // F-keys count up from 0x70, so F12 is 0x70 + 11 = 0x7B. Keys without a character have ch 0, and
  // characters given without a key code have vk 0.
  const Case cases[] = {
      {"a", 'A', u'a'},       {"Z", 'Z', u'Z'},      {"7", '7', u'7'},     {"tab", 0x09, u'\t'},
      {"Escape", 0x1B, 0x1B}, {"Back", 0x08, 0x08},  {"Left", 0x25, 0},     {"Down", 0x28, 0},
      {"F1", 0x70, 0},        {"f12", 0x7B, 0},      {"0x41", 0x41, u'a'},  {"0x0d", 0x0D, u'\r'},
      {"0x91", 0x91, 0},      {"\xC3\xA9", 0, u'\u00E9'}, {"#", 0, u'#'},
  };
  for (const auto& c : cases) {
    auto k = parseKeyName(c.name);
    ASSERT_TRUE(k) << c.name;
    EXPECT_EQ(k->vk, c.vk) << c.name;
    EXPECT_EQ(k->ch, c.ch) << c.name;
  }
  // The last entry is the first byte of a two-byte UTF-8 character without its second byte.
  for (const char* bad : {"", "F0", "F13", "0x", "0x100", "0xZZ", "ab", "\xC3"}) EXPECT_FALSE(parseKeyName(bad)) << bad;
  // Here # is the key itself and must not be cut off as a comment.
  auto hash = parseScript("key #\n");
  ASSERT_EQ(hash.commands.size(), 1u);
  EXPECT_EQ(hash.commands[0].key.ch, u'#');
}

TEST(Script, ButtonNamesRoundTrip) {
  for (int id : {IDOK, IDCANCEL, IDYES, IDNO}) EXPECT_EQ(parseButtonName(buttonName(id)), id);
  EXPECT_EQ(parseButtonName("yes"), IDYES);
  EXPECT_FALSE(parseButtonName("Okay"));
}

}  // namespace
}  // namespace platform::automation
