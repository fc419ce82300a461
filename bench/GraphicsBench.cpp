// velmarc-graphics-bench: lines, filled rectangles, text and blits per second through
// the builtin call path (the main window of a headless screen, mirrored into the
// backing bitmap as applets draw by default), and a full-screen SRCCOPY blit beside
// memcpy of the same bytes, in one run. Prints the blit's time over memcpy's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "builtins/BuiltinTable.h"
#include "builtins/Runtime.h"
#include "builtins/StandardBuiltins.h"
#include "builtins/interaction/Backing.h"
#include "builtins/interaction/HostServices.h"
#include "platform/display/WindowSystemBridge.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Screen.h"
#include "platform/gdi/WindowDC.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/WindowSystem.h"

namespace {

namespace gdi = platform::gdi;
namespace ui = platform::ui;

// The least host the drawing builtins can run against: it supplies a window and an event queue,
// and its console, title and debug calls do nothing, so no such output adds to the times.
class MainOnly : public interaction::HostServices {
 public:
  void consoleAppend(std::u16string_view) override {}
  void consoleClear() override {}
  bool consoleVisible() override { return false; }
  void consoleFlush() override {}
  bool raiseOtherWindow(std::u16string_view) override { return false; }
  void setTitle(std::u16string_view) override {}
  void setAboutText(std::u16string_view) override {}
  void closeAfterRun() override {}
  void debugOut(std::u16string_view) override {}
  interaction::EventQueue& events() override { return queue; }
  uint32_t mainWindow() override { return window; }
  interaction::EventQueue queue;
  platform::HWND window = 0;
};

using NoMemory = vm::NoMachineMemory;

// A device: screen, main window, backing bitmap and the builtin table.
struct Device {
  Device() {
    gdi::configureScreen({240, 320, 16});
    platform::display::connectWindowSystem();
    ui::WNDCLASSW wc;
    wc.lpfnWndProc = ui::DefWindowProcW;
    wc.lpszClassName = u"BenchMain";
    ui::RegisterClassW(&wc);
    host.window = ui::CreateWindowExW(0, u"BenchMain", u"", ui::WS_POPUP | ui::WS_VISIBLE, 0, 0, 240, 320, 0, 0, 0, 0);
    platform::HDC window = gdi::GetDC(host.window);
    backing.dc = gdi::CreateCompatibleDC(window);
    // The bitmap is made from the window's DC and not from backing.dc: a new memory DC holds a
    // one-pixel monochrome bitmap, and a bitmap compatible with that would be monochrome too.
    gdi::SelectObject(backing.dc, gdi::CreateCompatibleBitmap(window, 240, 320));
    gdi::ReleaseDC(host.window, window);
    builtins::addStandardBuiltins(table);
    // The runtime points at members of this same object, so a Device must stay where it was built;
    // device() hands it out by reference.
    runtime.host = &host;
    runtime.backing = &backing;
  }
  // Finds the builtin by name on each call, so the lookup and the making of the argument vector
  // are part of the measured time. The name must be in the table, as the result of find is used
  // directly as a slot number.
  void call(const char* name, std::vector<vm::Value> args) {
    builtins::Call c(args.data(), uint32_t(args.size()), result, machine, runtime);
    table.slot(unsigned(table.find(name)))->fn(c);
  }
  MainOnly host;
  interaction::Backing backing;
  builtins::BuiltinTable table;
  builtins::Runtime runtime;
  NoMemory machine;
  vm::Value result;
};

// Built on the first call and shared by the benchmarks that draw through builtins, so drawing
// state set by one, such as a brush, is still there for the next. Callers fetch it before their
// timed loop, which keeps the setup out of the measurement.
Device& device() {
  static Device d;
  return d;
}

vm::Value I(int v) { return vm::Value::ofInt(v); }

void BM_gline(benchmark::State& state) {
  Device& d = device();
  int i = 0;
  for (auto _ : state) {
    // The line turns about the middle of the screen: i = 0 runs from (0, 0) to (239, 319), i = 120
    // is nearly vertical, i = 239 is the opposite diagonal, and 240 starts over. The time is thus
    // an average over many slopes.
    d.call("gline", {I(i % 240), I(0), I(239 - i % 240), I(319)});
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_gline);

void BM_grect_filled(benchmark::State& state) {
  Device& d = device();
  // Set once before the loop, so only the rectangles are timed.
  d.call("gbrush", {I(0), I(128), I(255)});
  for (auto _ : state) d.call("grect", {I(20), I(20), I(120), I(120)});
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_grect_filled);

void BM_gtext(benchmark::State& state) {
  Device& d = device();
  // The value is made once, but each call still copies it into a new argument vector.
  const vm::Value text = vm::Value::ofString(u"The quick brown fox");
  for (auto _ : state) d.call("gtext", {I(10), I(100), text});
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_gtext);

// A 32 by 32 bitmap drawn with imgdraw, by the applet's handle.
void BM_imgdraw_32x32(benchmark::State& state) {
  Device& d = device();
  platform::HDC window = gdi::GetDC(d.host.window);
  // Compatible with the window, so that drawing it needs no change of colour format. The window's
  // DC is needed only for this and is released before the timing starts.
  platform::HBITMAP picture = gdi::CreateCompatibleBitmap(window, 32, 32);
  gdi::ReleaseDC(d.host.window, window);
  int i = 0;
  for (auto _ : state) {
    // The left edge moves from 0 to 199; at 199 the picture ends at 231, inside the 240-pixel
    // width, so no iteration is cheaper through clipping.
    d.call("imgdraw", {I(int(picture)), I(i % 200), I(50), I(32), I(32), I(0), I(0), I(0)});
    ++i;
  }
  gdi::DeleteObject(picture);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_imgdraw_32x32);

// The whole screen's bytes: a SRCCOPY between two screen-format memory bitmaps, and
// memcpy of as many bytes.
constexpr int kW = 240, kH = 320;

void BM_fullscreen_srccopy(benchmark::State& state) {
  // Called for its side effect: the screen must be configured before the DCs are made, even when a
  // filter runs this benchmark alone.
  device();
  platform::HDC src = gdi::CreateCompatibleDC(0), dst = gdi::CreateCompatibleDC(0);
  platform::HBITMAP a = gdi::CreateBitmap(kW, kH, 1, 16, nullptr), b = gdi::CreateBitmap(kW, kH, 1, 16, nullptr);
  gdi::SelectObject(src, a);
  gdi::SelectObject(dst, b);
  for (auto _ : state) gdi::BitBlt(dst, 0, 0, kW, kH, src, 0, 0, gdi::SRCCOPY);
  // Two bytes for each 16-bit pixel: 240 * 320 * 2 = 153600 bytes an iteration, the same as the
  // memcpy benchmark moves, so the two rates can be compared.
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 2);
  // The DCs go first, because a bitmap cannot be deleted while it is selected into a DC.
  gdi::DeleteDC(src);
  gdi::DeleteDC(dst);
  gdi::DeleteObject(a);
  gdi::DeleteObject(b);
}
BENCHMARK(BM_fullscreen_srccopy);

void BM_fullscreen_memcpy(benchmark::State& state) {
  // Constructing the vectors writes to both buffers, so their first-touch page faults fall outside
  // the timed loop.
  std::vector<uint8_t> from(size_t(kW) * kH * 2, 1), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    // Nothing reads the copy, so without these two barriers the compiler could drop the memcpy.
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}
BENCHMARK(BM_fullscreen_memcpy);

// The same full-screen copy through imgdraw onto the window, mirroring off.
void BM_fullscreen_imgdraw(benchmark::State& state) {
  Device& d = device();
  // Mirroring would draw each picture a second time, into the backing bitmap. It is switched on
  // again after the loop because the device is shared with the other benchmarks.
  d.call("backingoff", {});
  platform::HBITMAP picture = gdi::CreateBitmap(kW, kH, 1, 16, nullptr);
  for (auto _ : state) d.call("imgdraw", {I(int(picture)), I(0), I(0), I(kW), I(kH), I(0), I(0), I(0)});
  d.call("backingon", {});
  gdi::DeleteObject(picture);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_fullscreen_imgdraw);

// Keeps each benchmark's time per iteration for the ratio line.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // Stored under the benchmark's name, which main looks up; a name reported again replaces the
    // earlier time.
    for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A filter on the command line can leave either benchmark out, so both are looked up and the
  // ratio is printed only when both ran. Times of 30000 and 20000 ns would print 1.50.
  auto blit = reporter.times.find("BM_fullscreen_srccopy"), copy = reporter.times.find("BM_fullscreen_memcpy");
  if (blit != reporter.times.end() && copy != reporter.times.end() && copy->second > 0)
    std::printf("full-screen SRCCOPY / memcpy: %.2f (target: at most 2)\n", blit->second / copy->second);
  benchmark::Shutdown();
  return 0;
}
