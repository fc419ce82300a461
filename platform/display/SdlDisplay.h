// The SDL2 display: a window showing the device screen zoomed with nearest-neighbour
// scaling, letter-boxed when resized; only changed parts of the screen are uploaded,
// and nothing is drawn when nothing changed.
#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/display/SdlInput.h"

namespace platform::display {

class SdlDisplay : public Display {
 public:
  // nullptr with a reason when no window can be opened.
  static std::unique_ptr<SdlDisplay> open(const DisplayOptions& options, std::string& error);
  ~SdlDisplay() override;

  DisplayKind kind() const override { return DisplayKind::Sdl; }
  void present() override;
  void pumpInput(InputSink& sink, int timeoutMs) override;
  void wake() override;

  ViewGeometry geometry() const;
  // What the window shows, 0x00RRGGBB in drawable pixels (for tests and diagnostics).
  bool readWindow(std::vector<uint32_t>& pixels, int& width, int& height);

 private:
  SdlDisplay() = default;
  bool upload();  // true when anything changed
  void render();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  bool needsRender_ = true;
  SdlInputTranslator input_;
  std::vector<uint32_t> scratch_;
  std::atomic<bool> wakePending_{false};
};

}  // namespace platform::display
