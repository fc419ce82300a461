// A display shows the device screen on the host and turns host input into device
// input. One small interface with two backends: headless (a framebuffer in memory,
// input posted by the automation script) and SDL2 (a zoomed window). All calls are
// made on the host thread, except wake and HeadlessDisplay::post.
#pragma once

#include <memory>
#include <string>

#include "platform/display/InputEvent.h"

namespace platform::display {

enum class DisplayKind { Headless, Sdl };

struct DisplayOptions {
  bool headless = false;  // --headless or VELMARC_HEADLESS=1
  int zoom = 2;           // window pixels per screen pixel (1..8)
  std::string title = "VelmarC";
};

class Display {
 public:
  virtual ~Display() = default;
  virtual DisplayKind kind() const = 0;
  // Shows what changed on the screen since the last call; cheap when nothing did.
  virtual void present() = 0;
  // Whether changes must be shown as they happen, once a frame (a window), or only
  // when something asks for the picture (the headless framebuffer): the host's waits
  // end at each frame only for the former.
  virtual bool showsFrames() const { return true; }
  // Waits up to timeoutMs (0: no wait, -1: no limit) for host input or a wake, and
  // hands all input that has arrived to the sink.
  virtual void pumpInput(InputSink& sink, int timeoutMs) = 0;
  // From any thread: ends the current or the next wait of pumpInput early.
  virtual void wake() = 0;
  // Writes the device screen (not the zoomed window) as a PNG file.
  bool screenshot(const std::string& path);
};

// Headless when forced, or when neither DISPLAY nor WAYLAND_DISPLAY is set (empty
// counts as unset). Arguments are the environment values, null when unset.
DisplayKind chooseDisplay(bool headlessOption, const char* headlessEnv, const char* display,
                          const char* waylandDisplay);
DisplayKind chooseDisplay(bool headlessOption);  // from this process's environment

// The chosen display; a window that cannot be opened falls back to headless with a
// line on standard error.
std::unique_ptr<Display> createDisplay(const DisplayOptions& options);

}  // namespace platform::display
