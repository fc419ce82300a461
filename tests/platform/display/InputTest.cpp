/*
 * Tests the steps that turn host input into device input, with no window open: choosing a zoom,
 * mapping window positions to screen pixels, translating SDL events, splitting UTF-8 text and
 * looking up keys by name. The translator uses a ViewGeometry to place the mouse and appends
 * InputEvents to a list. It remembers between events whether the pen is down, so its tests feed
 * one translator a sequence and check the order of the output. The other tests are mostly tables
 * of inputs and wanted results.
 */
#include <gtest/gtest.h>

#include "platform/display/KeyNames.h"
#include "platform/display/SdlInput.h"
#include "platform/display/ViewGeometry.h"
#include "platform/ui/VirtualKeys.h"

namespace platform::display {
namespace {

using namespace platform::ui;

// Zoom 4 of 240x320 needs a height of 1280, more than 1050, so 3 (960) is taken. Zoom 2 needs 640,
// which would fit into 660 but for the title bar, so the result is 1. From these rows the room
// kept for the bar is more than 20 and at most 90 pixels. A wanted zoom of 1 that does not fit
// gives no note, because nothing was changed.
TEST(ViewGeometryTest, ZoomShrinksToTheDisplaysUsableAreaAndSaysSo) {
  struct Case {
    int wanted, width, height, usableWidth, usableHeight;
    int zoom;
    const char* note;
  } cases[] = {
      {2, 240, 320, 1920, 1050, 2, ""},
      {4, 240, 320, 1920, 1050, 3, "zoom 4 does not fit the display's usable area of 1920x1050: zoom 3"},
      {2, 240, 320, 1024, 660, 1, "zoom 2 does not fit the display's usable area of 1024x660: zoom 1"},  // a title bar too
      {8, 480, 640, 640, 480, 1, "zoom 8 does not fit the display's usable area of 640x480: zoom 1"},    // never below 1
      {1, 240, 320, 100, 100, 1, ""},
  };
  for (const Case& c : cases) {
    ZoomChoice z = fitZoom(c.wanted, c.width, c.height, c.usableWidth, c.usableHeight);
    EXPECT_EQ(z.zoom, c.zoom) << c.note;
    EXPECT_EQ(z.note, c.note);
  }
}

TEST(ViewGeometryTest, MapsWindowPositionsToScreenPixels) {
  struct Case {
    const char* what;
    ViewGeometry g;
    POINT window;
    std::optional<POINT> screen;
  };
  // The numbers are the device screen's size, the window's size in points and its drawable size in
  // pixels.
  const ViewGeometry zoom2{240, 320, 480, 640, 480, 640};
  // The picture is 480 wide at zoom 2, which leaves (600 - 480) / 2 = 60 on each side.
  const ViewGeometry wide{240, 320, 600, 640, 600, 640};       // bars of 60 left and right
  // Point (21, 41) is drawable pixel (42, 82), and at 4 drawable pixels to a screen pixel that is
  // (10, 20).
  const ViewGeometry hiDpi{240, 320, 480, 640, 960, 1280};     // 2 drawable pixels a point
  // Two screen pixels share one window pixel here, and the middle of the window pixel decides: (60
  // + 0.5) * 2 = 121 and (80 + 0.5) * 2 = 161.
  const ViewGeometry small{240, 320, 120, 160, 120, 160};      // shrunk below 1
  const Case cases[] = {
      {"origin", zoom2, {0, 0}, POINT{0, 0}},
      {"zoomed", zoom2, {21, 41}, POINT{10, 20}},
      {"last pixel", zoom2, {479, 639}, POINT{239, 319}},
      {"left bar", wide, {59, 100}, std::nullopt},
      {"after the bar", wide, {60, 100}, POINT{0, 50}},
      {"right bar", wide, {540, 100}, std::nullopt},
      {"hidpi", hiDpi, {21, 41}, POINT{10, 20}},
      {"shrunk", small, {60, 80}, POINT{121, 161}},
      {"outside", zoom2, {-1, 5}, std::nullopt},
  };
  for (const Case& k : cases) {
    auto p = k.g.toScreen(k.window.x, k.window.y);
    // Once both agree, a value in p means that k.screen has one too, so the reads below are valid.
    ASSERT_EQ(p.has_value(), k.screen.has_value()) << k.what;
    if (!p) continue;
    EXPECT_EQ(p->x, k.screen->x) << k.what;
    EXPECT_EQ(p->y, k.screen->y) << k.what;
  }
  RECT d = wide.destination();
  // The right edge is exclusive: 540 is the first column of the right bar, as in the table.
  EXPECT_EQ(d.left, 60);
  EXPECT_EQ(d.right, 540);
  // Clamping moves an outside position to the nearest edge pixel instead of giving none: -50
  // becomes 0 and 5000 becomes the last row, 319.
  POINT held = zoom2.toScreenClamped(-50, 5000);
  EXPECT_EQ(held.x, 0);
  EXPECT_EQ(held.y, 319);
}

// SDL_Event is a union, so the position must go into the member that belongs to the type.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 clicks = 1) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = clicks;
  }
  return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

TEST(SdlInputTest, MouseIsThePen) {
  const ViewGeometry g{240, 320, 480, 640, 480, 640};
  SdlInputTranslator t;
  std::vector<InputEvent> out;
  t.translate(mouse(SDL_MOUSEMOTION, 10, 10), g, out);  // hovering: nothing
  // At zoom 2 the window position (20, 30) is screen pixel (10, 15).
  t.translate(mouse(SDL_MOUSEBUTTONDOWN, 20, 30), g, out);
  t.translate(mouse(SDL_MOUSEMOTION, 40, 50), g, out);
  t.translate(mouse(SDL_MOUSEBUTTONUP, 2000, 50), g, out);  // released outside: held to the edge
  // A click count of 2 marks the double tap. The button is not released again, so the pen is still
  // down for the focus test below.
  t.translate(mouse(SDL_MOUSEBUTTONDOWN, 20, 30, 2), g, out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].pen, PenAction::Down);
  EXPECT_EQ(out[0].x, 10);
  EXPECT_EQ(out[0].y, 15);
  EXPECT_FALSE(out[0].doubleTap);
  EXPECT_EQ(out[1].pen, PenAction::Move);
  EXPECT_EQ(out[1].x, 20);
  EXPECT_EQ(out[2].pen, PenAction::Up);
  EXPECT_EQ(out[2].x, 239);
  EXPECT_TRUE(out[3].doubleTap);

  // Without focus the button's release may never arrive, so losing it has to lift the pen.
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  t.translate(lost, g, out);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[4].pen, PenAction::Up);
}

TEST(SdlInputTest, KeysTextAndClose) {
  // Keys and text have no position, so a default geometry will do.
  const ViewGeometry g;
  SdlInputTranslator t;
  std::vector<InputEvent> out;
  t.translate(key(SDL_KEYDOWN, SDLK_a), g, out);  // the letter itself comes as text
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "\xC3\xA4");  // a-umlaut
  t.translate(text, g, out);
  t.translate(key(SDL_KEYUP, SDLK_a), g, out);
  // Return and Ctrl+C bring no text event from SDL, so the translator adds the character itself
  // right after the key: '\r' for Return, and 3 for Ctrl+C, as C is the third letter. The left
  // arrow gives a key only.
  t.translate(key(SDL_KEYDOWN, SDLK_RETURN), g, out);
  t.translate(key(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL), g, out);
  t.translate(key(SDL_KEYDOWN, SDLK_LEFT), g, out);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  t.translate(quit, g, out);
  struct Expected {
    InputEvent::Type type;
    UINT vk;
    bool down;
    char16_t ch;
  };
  const Expected expected[] = {
      {InputEvent::Type::Key, 'A', true, 0},        {InputEvent::Type::Char, 0, false, u'\u00E4'},
      {InputEvent::Type::Key, 'A', false, 0},       {InputEvent::Type::Key, VK_RETURN, true, 0},
      {InputEvent::Type::Char, 0, false, u'\r'},    {InputEvent::Type::Key, 'C', true, 0},
      {InputEvent::Type::Char, 0, false, 3},        {InputEvent::Type::Key, VK_LEFT, true, 0},
      {InputEvent::Type::Close, 0, false, 0},
  };
  // Stops here when the sizes differ, which keeps expected[i] in range below.
  ASSERT_EQ(out.size(), std::size(expected));
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].type, expected[i].type) << i;
    // vk and down are compared for key events only, and ch for characters only; the table holds
    // fillers elsewhere.
    if (out[i].type == InputEvent::Type::Key) {
      EXPECT_EQ(out[i].vk, expected[i].vk) << i;
      EXPECT_EQ(out[i].down, expected[i].down) << i;
    }
    if (out[i].type == InputEvent::Type::Char) {
      EXPECT_EQ(out[i].ch, expected[i].ch) << i;
    }
  }
  EXPECT_FALSE(virtualKeyOf(SDLK_UNKNOWN).has_value());
  EXPECT_EQ(virtualKeyOf(SDLK_F12), UINT(VK_F12));
}

// One event carries one UTF-16 unit. The euro sign's three bytes make one event, while U+1D11E
// needs the pair D834 DD1E and so makes two. An invalid byte becomes U+FFFD and the letter after
// it is kept. That literal is split in two because the hex escape would otherwise swallow the a.
TEST(CharEventsTest, Utf8BecomesUtf16Units) {
  struct Case {
    const char* utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"ab", u"ab"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9D\x84\x9E", u"\U0001D11E"},
      {"\xFF" "a", u"\uFFFDa"},
  };
  for (const Case& k : cases) {
    std::u16string got;
    for (const InputEvent& e : charEvents(k.utf8)) got += e.ch;
    EXPECT_EQ(got, k.utf16) << k.utf8;
  }
}

// Names are matched without regard to case. A letter or digit gives its key and the character as
// typed, "+" gives a character with key 0, and a hex code gives a key without a character. Hex
// codes need digits and must fit one byte, so "0x100" is refused.
TEST(KeyNamesTest, ScriptKeyNames) {
  struct Case {
    const char* name;
    bool ok;
    UINT vk;
    char16_t ch;
  };
  const Case cases[] = {
      {"Enter", true, VK_RETURN, u'\r'}, {"tab", true, VK_TAB, u'\t'}, {"Escape", true, VK_ESCAPE, 0x1B},
      {"Back", true, VK_BACK, 8},        {"Left", true, VK_LEFT, 0},   {"F1", true, VK_F1, 0},
      {"F12", true, VK_F12, 0},          {"F13", false, 0, 0},         {"a", true, 'A', u'a'},
      {"7", true, '7', u'7'},            {"+", true, 0, u'+'},         {"0x41", true, 0x41, 0},
      {"0x", false, 0, 0},               {"0xZZ", false, 0, 0},        {"0x100", false, 0, 0},
      {"Nope", false, 0, 0},             {"", false, 0, 0},
  };
  for (const Case& k : cases) {
    auto key = keyByName(k.name);
    ASSERT_EQ(key.has_value(), k.ok) << k.name;
    if (!key) continue;
    EXPECT_EQ(key->vk, k.vk) << k.name;
    EXPECT_EQ(key->ch, k.ch) << k.name;
  }
  // A key with a character is pressed as down, character, up. "+" has no key code, so only its
  // character is sent.
  std::vector<InputEvent> press = keyPress(*keyByName("Enter"));
  ASSERT_EQ(press.size(), 3u);
  EXPECT_TRUE(press[0].down);
  EXPECT_EQ(press[1].ch, u'\r');
  EXPECT_FALSE(press[2].down);
  EXPECT_EQ(keyPress(*keyByName("+")).size(), 1u);
}

}  // namespace
}  // namespace platform::display
