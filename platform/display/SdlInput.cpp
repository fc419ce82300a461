/*
 * Translates SDL events one at a time into device input, appended to the caller's list. Mouse
 * positions go through the view's mapping to screen pixels, and penDown_ pairs the pen events, so
 * that a Down gets its Up before another Down is sent. Keys and characters travel separately: text
 * arrives as SDL_TEXTINPUT, while a key such as Enter, for which SDL sends no text, gets its
 * character right after its key down.
 */
#include "platform/display/SdlInput.h"

#include "platform/ui/VirtualKeys.h"

namespace platform::display {

namespace {

using namespace platform::ui;

struct KeyEntry {
  SDL_Keycode key;
  UINT vk;
};

// Left and right modifiers share one code, and keypad Enter counts as Return. Letters, digits and
// function keys are absent because virtualKeyOf computes them.
constexpr KeyEntry kKeys[] = {
    {SDLK_RETURN, VK_RETURN},     {SDLK_KP_ENTER, VK_RETURN},  {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},           {SDLK_ESCAPE, VK_ESCAPE},    {SDLK_SPACE, VK_SPACE},
    {SDLK_DELETE, VK_DELETE},     {SDLK_INSERT, VK_INSERT},    {SDLK_HOME, VK_HOME},
    {SDLK_END, VK_END},           {SDLK_PAGEUP, VK_PRIOR},     {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_LEFT, VK_LEFT},         {SDLK_RIGHT, VK_RIGHT},      {SDLK_UP, VK_UP},
    {SDLK_DOWN, VK_DOWN},         {SDLK_LSHIFT, VK_SHIFT},     {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},     {SDLK_RCTRL, VK_CONTROL},    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},         {SDLK_CAPSLOCK, VK_CAPITAL}, {SDLK_PAUSE, VK_PAUSE},
    {SDLK_APPLICATION, VK_APPS},  {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT}, {SDLK_KP_PERIOD, VK_DECIMAL}, {SDLK_KP_DIVIDE, VK_DIVIDE},
};

// Characters that the device's keyboard gives for keys SDL sends no text for.
char16_t controlCharacter(SDL_Keycode key, Uint16 mods) {
  switch (key) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return u'\r';
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return u'\t';
    case SDLK_ESCAPE: return 0x1B;
    default: break;
  }
  // Ctrl+A gives 1 and Ctrl+Z gives 26. Ctrl together with Alt is left out, as on some layouts
  // that pair types a character.
  if ((mods & KMOD_CTRL) && !(mods & KMOD_ALT) && key >= SDLK_a && key <= SDLK_z) return char16_t(key - SDLK_a + 1);
  return 0;
}

}  // namespace

std::optional<UINT> virtualKeyOf(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return UINT('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return UINT('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return UINT(VK_F1 + (key - SDLK_F1));
  // SDL numbers the keypad from 1 to 9 and puts 0 after them, so 0 needs its own line; keypad 3
  // gives VK_NUMPAD0 + 3.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return UINT(VK_NUMPAD0 + 1 + (key - SDLK_KP_1));
  if (key == SDLK_KP_0) return UINT(VK_NUMPAD0);
  for (const KeyEntry& k : kKeys)
    if (k.key == key) return k.vk;
  return std::nullopt;
}

void SdlInputTranslator::translate(const SDL_Event& e, const ViewGeometry& view, std::vector<InputEvent>& out) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.button != SDL_BUTTON_LEFT || penDown_) break;
      auto p = view.toScreen(e.button.x, e.button.y);
      // penDown_ stays false, so the moves and the release that follow are dropped as well.
      if (!p) break;  // on the letter-box bars
      penDown_ = true;
      lastPen_ = *p;
      // SDL counts clicks in a row, and the even ones are double taps: four quick clicks make two
      // double taps, not three.
      bool doubleTap = e.button.clicks >= 2 && e.button.clicks % 2 == 0;
      out.push_back(InputEvent::penEvent(PenAction::Down, p->x, p->y, doubleTap));
      break;
    }
    case SDL_MOUSEMOTION: {
      if (!penDown_) break;
      POINT p = view.toScreenClamped(e.motion.x, e.motion.y);
      lastPen_ = p;
      out.push_back(InputEvent::penEvent(PenAction::Move, p.x, p.y));
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT || !penDown_) break;
      penDown_ = false;
      POINT p = view.toScreenClamped(e.button.x, e.button.y);
      out.push_back(InputEvent::penEvent(PenAction::Up, p.x, p.y));
      break;
    }
    case SDL_TEXTINPUT: {
      std::vector<InputEvent> chars = charEvents(e.text.text);
      out.insert(out.end(), chars.begin(), chars.end());
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      if (auto vk = virtualKeyOf(e.key.keysym.sym)) out.push_back(InputEvent::keyEvent(*vk, down, down && e.key.repeat));
      if (down) {
        // Auto-repeated key downs pass here too, so a held Backspace repeats its character.
        if (char16_t c = controlCharacter(e.key.keysym.sym, e.key.keysym.mod)) out.push_back(InputEvent::charEvent(c));
      }
      break;
    }
    case SDL_WINDOWEVENT:
      // A pen still down when the window loses focus would never come up.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && penDown_) {
        // The focus event carries no position, so the last one stands in. A button release
        // arriving later is ignored, because the pen is already up.
        penDown_ = false;
        out.push_back(InputEvent::penEvent(PenAction::Up, lastPen_.x, lastPen_.y));
      }
      break;
    case SDL_QUIT: out.push_back(InputEvent::closeEvent()); break;
    default: break;
  }
}

}  // namespace platform::display
