/*
 * Keeps an SDL window in step with the device screen and passes its input on. Changed rectangles
 * go from the screen bitmap through a scratch buffer into a texture of the screen's size, which is
 * then drawn scaled into the window. Both new pixels and window events ask for a redraw through
 * needsRender_. A pumpInput call waits, translates the queued events, delivers them and redraws if
 * needed; wake posts an event to end the wait.
 */
#include "platform/display/SdlDisplay.h"

#include <algorithm>
#include <cerrno>  // program_invocation_short_name
#include <cstdio>

#include "platform/display/HostClipboard.h"
#include "platform/display/ScreenCopy.h"
#include "platform/gdi/Screen.h"

namespace platform::display {

namespace {

const DesktopClipboard kSdlClipboard{
    [] {
      char* utf8 = SDL_GetClipboardText();
      std::string text = utf8 ? utf8 : "";
      // SDL allocated the buffer, so it is copied into the string first and then released with
      // SDL's own function.
      SDL_free(utf8);
      return text;
    },
    [](const std::string& utf8) { SDL_SetClipboardText(utf8.c_str()); },
};

}  // namespace

std::unique_ptr<SdlDisplay> SdlDisplay::open(const DisplayOptions& options, std::string& error) {
  // SDL decides on its signal handlers as it starts, so this hint has to come before
  // SDL_InitSubSystem.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // Created only once SDL_InitSubSystem has succeeded, because the destructor calls
  // SDL_QuitSubSystem to match it. make_unique cannot reach the private constructor.
  std::unique_ptr<SdlDisplay> d(new SdlDisplay);
  gdi::ScreenSetting s = gdi::screenSetting();
  int zoom = std::clamp(options.zoom, 1, kMaxZoom);
  // When the usable area cannot be read, the clamped zoom is used as it stands.
  if (SDL_Rect usable; SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    ZoomChoice fitted = fitZoom(zoom, s.width, s.height, usable.w, usable.h);
    if (!fitted.note.empty()) std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, fitted.note.c_str());
    zoom = fitted.zoom;
  }
  d->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                s.width * zoom, s.height * zoom, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (d->window_) {
    d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_ACCELERATED);
    if (!d->renderer_) d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!d->renderer_) {
    error = SDL_GetError();
    return nullptr;  // the destructor closes what was opened
  }
  SDL_StartTextInput();
  // Registered only once the renderer exists; the destructor relies on this order.
  useDesktopClipboard(&kSdlClipboard);
  gdi::invalidateScreen();
  d->present();
  return d;
}

SdlDisplay::~SdlDisplay() {
  // A renderer means that open got as far as registering the clipboard; a display that failed to
  // open leaves the registration alone.
  if (renderer_) useDesktopClipboard(nullptr);
  // Destroying a renderer also frees its textures, so the texture has to go first.
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

ViewGeometry SdlDisplay::geometry() const {
  ViewGeometry g;
  // Until a first upload sets the texture size, the current screen setting stands in. Afterwards
  // the size is that of the picture shown, so pointer positions map to what the user sees.
  g.screenWidth = textureWidth_ ? textureWidth_ : gdi::screenSetting().width;
  g.screenHeight = textureHeight_ ? textureHeight_ : gdi::screenSetting().height;
  SDL_GetWindowSize(window_, &g.windowWidth, &g.windowHeight);
  if (SDL_GetRendererOutputSize(renderer_, &g.drawableWidth, &g.drawableHeight) != 0) {
    g.drawableWidth = g.windowWidth;
    g.drawableHeight = g.windowHeight;
  }
  return g;
}

bool SdlDisplay::upload() {
  bool changed = false;
  gdi::readScreen([&](const gdi::Bitmap& screen, const std::vector<RECT>& dirty) {
    std::vector<RECT> rects = dirty;
    if (!texture_ || screen.width() != textureWidth_ || screen.height() != textureHeight_) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, screen.width(),
                                   screen.height());
      textureWidth_ = screen.width();
      textureHeight_ = screen.height();
      // A new texture holds nothing of the picture yet, so one rectangle covering the whole screen
      // replaces the dirty list.
      rects = {{0, 0, textureWidth_, textureHeight_}};
    }
    // Nothing counts as changed without a texture; the next call tries again to create it.
    if (!texture_) return;
    for (const RECT& r : rects) {
      int w = r.right - r.left, h = r.bottom - r.top;
      scratch_.resize(size_t(w) * h);
      copyToXrgb(screen, r, scratch_.data(), w);
      SDL_Rect area{r.left, r.top, w, h};
      // Rows in scratch_ are packed without gaps, so the pitch is the rectangle's width in bytes:
      // 40 for one 10 pixels wide.
      SDL_UpdateTexture(texture_, &area, scratch_.data(), w * 4);
      changed = true;
    }
  });
  return changed;
}

void SdlDisplay::render() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // Paints the letter-box bars black, since the copy below covers only the destination rectangle.
  SDL_RenderClear(renderer_);
  if (texture_) {
    RECT d = geometry().destination();
    SDL_Rect dest{d.left, d.top, d.right - d.left, d.bottom - d.top};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
  }
}

void SdlDisplay::present() {
  if (upload()) needsRender_ = true;
  if (!needsRender_) return;
  render();
  SDL_RenderPresent(renderer_);
  needsRender_ = false;
}

void SdlDisplay::wake() {
  // SDL's event queue may be filled from any thread; the event itself means nothing.
  // One is enough until the next pump, and a flood of them would crowd out input.
  if (wakePending_.exchange(true)) return;
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  SDL_PushEvent(&e);
}

void SdlDisplay::pumpInput(InputSink& sink, int timeoutMs) {
  wakePending_ = false;
  // A negative timeout waits without limit and zero does not wait. With a null argument SDL leaves
  // the event in its queue, for the loop below to take.
  if (timeoutMs < 0)
    SDL_WaitEvent(nullptr);
  else if (timeoutMs > 0)
    SDL_WaitEventTimeout(nullptr, timeoutMs);
  SDL_Event e;
  std::vector<InputEvent> events;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
      needsRender_ = true;
    bool wasDown = input_.penDown();
    input_.translate(e, geometry(), events);
    // Keep receiving the pen while it is dragged outside the window.
    if (input_.penDown() != wasDown) SDL_CaptureMouse(input_.penDown() ? SDL_TRUE : SDL_FALSE);
  }
  for (const InputEvent& ev : events) deliver(ev, sink);
  if (needsRender_) present();
}

bool SdlDisplay::readWindow(std::vector<uint32_t>& pixels, int& width, int& height) {
  // The result is not needed, since a frame is drawn here whether or not anything changed.
  upload();
  ViewGeometry g = geometry();
  width = g.drawableWidth;
  height = g.drawableHeight;
  render();  // the picture is read from the frame being drawn, before it is shown
  pixels.resize(size_t(width) * height);
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) == 0;
  SDL_RenderPresent(renderer_);
  needsRender_ = false;
  return ok;
}

}  // namespace platform::display
