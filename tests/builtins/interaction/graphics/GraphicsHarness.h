// Runs the graphics builtins by name on a visible main window of the whole screen,
// with a backing bitmap and a device file system of their own, and reads pixels back
// from both targets.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "builtins/interaction/Backing.h"
#include "platform/display/WindowSystemBridge.h"
#include "platform/fs/FileSystem.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Screen.h"
#include "platform/gdi/WindowDC.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowStyles.h"
#include "tests/builtins/interaction/FakeHost.h"

namespace graphics_test {

using testing_host::I;
using testing_host::S;
using platform::COLORREF;
using platform::RGB;
using platform::LONG;
namespace gdi = platform::gdi;

// Applet memory: cells 1 to 64.
class Cells : public vm::MachineAccess {
 public:
  // Index 0 is only padding, so that an address can be used as an index without subtracting one.
  vm::Value cells[65];
  bool load(uint32_t a, vm::Value& out) override {
    // Address 0 and anything above 64 is refused and the output value is left as it was.
    if (a < 1 || a > 64) return false;
    out = cells[a];
    return true;
  }
  bool store(uint32_t a, const vm::Value& v) override {
    if (a < 1 || a > 64) return false;
    cells[a] = v;
    return true;
  }
  uint32_t allocate(uint32_t) override { return 0; }
  bool free(uint32_t) override { return false; }
  void requestStop() override {}
  void setExitFunction(int32_t) override {}
};

class GraphicsTest : public ::testing::Test {
 public:
  void SetUp() override {
    gdi::configureScreen({240, 320, 16});
    platform::display::connectWindowSystem();
    platform::ui::ShowWindow(host.window, platform::ui::SW_SHOW);
    builtins::addStandardBuiltins(table);
    runtime.host = &host;
    // The host gets a pointer into the table, so the table has to outlive its use by the host.
    host.handlers = &table.hostHandlers();
    window = gdi::GetDC(host.window);
    backing.dc = gdi::CreateCompatibleDC(window);
    backingBitmap = gdi::CreateCompatibleBitmap(window, 240, 320);
    // The bitmap that was selected before is kept because TearDown must put it back before
    // deleting ours.
    previous = gdi::SelectObject(backing.dc, backingBitmap);
    runtime.backing = &backing;
    // Both targets start white, which the pixel checks rely on. The call needs the host and the
    // backing, so it comes after both are set in the runtime.
    call("gclear");

    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/velmarc-graphics-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    base = tmpl;
    files = platform::fs::FileSystem::open((base / "device").string());
    ASSERT_TRUE(files);
    runtime.files = files.get();
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the backing bitmap is deselected before it is deleted, and the
    // window's context is released before the window system is disconnected.
    gdi::SelectObject(backing.dc, previous);
    gdi::DeleteObject(backingBitmap);
    gdi::DeleteDC(backing.dc);
    gdi::ReleaseDC(host.window, window);
    platform::display::disconnectWindowSystem();
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
  }

  // Looks the builtin up by name and runs its function directly, without TableDispatch. The
  // returned reference is to the shared result member: the next call may overwrite it, and a
  // builtin that sets no result leaves the earlier value, which tests use to show that a result
  // was left alone.
  vm::Value& call(const char* name, std::vector<vm::Value> args = {}) {
    const int slot = table.find(name);
    EXPECT_GE(slot, 0) << name;
    const builtins::BuiltinSlot* s = table.slot(unsigned(slot));
    EXPECT_TRUE(s && s->fn) << name;
    EXPECT_EQ(s->argCount, args.size()) << name;
    builtins::Call c(args.data(), uint32_t(args.size()), result, machine, runtime);
    if (s && s->fn) s->fn(c);
    return result;
  }
  int32_t callInt(const char* name, std::vector<vm::Value> args = {}) { return call(name, std::move(args)).asInt(); }

  COLORREF shown(int x, int y) { return gdi::GetPixel(window, x, y); }
  COLORREF mirrored(int x, int y) { return gdi::GetPixel(backing.dc, x, y); }
  // Colours as the 16-bit screen keeps them.
  static COLORREF screenColor(COLORREF c) {
    // Keeps 5 bits of red, 6 of green and 5 of blue: RGB(255, 128, 0) becomes RGB(0xF8, 0x80, 0).
    return RGB(gdi::GetRValue(c) & 0xF8, gdi::GetGValue(c) & 0xFC, gdi::GetBValue(c) & 0xF8);
  }
  // White as it reads back from the 16-bit screen. Comparing a pixel with RGB(255, 255, 255) would
  // not match.
  static constexpr COLORREF kWhite = RGB(0xF8, 0xFC, 0xF8);
  // One row of the window as text: '.' white, '#' anything else.
  std::string row(int y, int from, int to) {
    // The end is exclusive, so a range of 0 to 24 gives 24 characters.
    std::string s;
    for (int x = from; x < to; ++x) s += shown(x, y) == kWhite ? '.' : '#';
    return s;
  }
  std::string column(int x, int from, int to) {
    std::string s;
    for (int y = from; y < to; ++y) s += shown(x, y) == kWhite ? '.' : '#';
    return s;
  }
  // The box of the pixels that are not white within a region, as left, top, right, bottom.
  platform::RECT inked(int left, int top, int right, int bottom, bool inBacking = false) {
    // Starts inside out so that the first pixel found sets all four sides. If none is found, left
    // stays INT32_MAX, which is how tests check for an empty region. Right and bottom are
    // exclusive: a lone pixel at (3, 4) gives {3, 4, 4, 5}.
    platform::RECT r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if ((inBacking ? mirrored(x, y) : shown(x, y)) != kWhite)
          r = {std::min<LONG>(r.left, x), std::min<LONG>(r.top, y), std::max<LONG>(r.right, x + 1),
               std::max<LONG>(r.bottom, y + 1)};
    return r;
  }

  testing_host::FakeHost host;
  Cells machine;
  builtins::Runtime runtime;
  builtins::BuiltinTable table;
  vm::Value result;
  interaction::Backing backing;
  platform::HDC window = 0;
  platform::HBITMAP backingBitmap = 0;
  platform::HGDIOBJ previous = 0;
  std::filesystem::path base;
  // Owns the file system; the runtime holds only the raw pointer to it.
  std::unique_ptr<platform::fs::FileSystem> files;
};

}  // namespace graphics_test

namespace platform {
// Placed in RECT's own namespace so that GoogleTest finds it by argument-dependent lookup and
// prints the sides when a comparison fails.
inline std::ostream& operator<<(std::ostream& o, const RECT& r) {
  return o << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
}  // namespace platform
