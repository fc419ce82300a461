// Older applets assembled from source in the test and run on the older machine,
// with conwrite/conwriteln recorded and the families' other builtins behind them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtins/BuiltinTable.h"
#include "builtins/Runtime.h"
#include "builtins/StandardBuiltins.h"
#include "builtins/TableDispatch.h"
#include "builtins/interaction/Dialect.h"
#include "platform/text/Utf8.h"
#include "tools/asm/Assembler.h"
#include "tools/run/ConsoleBuiltins.h"
#include "v2/Loader.h"
#include "v2/TableBuiltins.h"
#include "v2/VelmarCPU.h"

namespace v2test {

inline std::vector<uint8_t> assembled(const std::string& source) {
  tools::AssembleResult r = tools::assemble(source, "test.vcasm");
  EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front()) << "\n" << source;
  return r.bytes;
}

// A load error is reported but does not stop the test: the caller gets an empty image, as
// dereferencing the absent one would be undefined.
inline v2::Image image(const std::string& source) {
  v2::LoadResult r = v2::load(assembled(source));
  EXPECT_TRUE(r.image) << r.error;
  return r.image ? *r.image : v2::Image{};
}

// Console lines and boxes in order; a box is "box: TEXT".
struct Run {
  std::vector<std::string> lines;
  // What run() of the machine returned; false after a runtime error.
  bool result = false;
};

// Serves the machine both as message display and as builtin dispatcher, so console text and boxes
// land in one list in the order they occurred.
class Recorder : public vm::RuntimeMessages, public vm::BuiltinDispatch {
 public:
  Recorder() : console_([this](std::u16string_view t) { text(t); }) {
    builtins::addStandardBuiltins(table);
    // Comes after the standard builtins, because it replaces some of the functions they have just
    // put into the table.
    v2::addV2Differences(table);
    runtime.state<interaction::Dialect>() = interaction::Dialect::older();
  }
  void show(std::u16string_view t) override {
    // Console text still waiting for its newline was written before the box, so it is stored
    // first.
    end();
    lines.push_back("box: " + platform::text::utf16ToUtf8(t));
  }
  bool call(uint32_t slot, vm::Value* args, uint32_t count, vm::Value& result, vm::MachineAccess& m) override {
    // The first two slots are the console writers and are recorded here; the other slots go
    // through the table to the real families.
    if (slot <= 1) return console_.call(slot, args, count, result, m);
    return families_.call(slot, args, count, result, m);
  }
  // Stores an unfinished line, if there is one. Calling it again adds nothing.
  void end() {
    if (open_) lines.push_back(platform::text::utf16ToUtf8(partial_));
    partial_.clear();
    open_ = false;
  }

  // The table and the runtime must be declared before families_: members are built in this order,
  // and families_ is given both.
  builtins::BuiltinTable table{v2::slots()};
  builtins::Runtime runtime;
  std::vector<std::string> lines;

 private:
  void text(std::u16string_view t) {
    // A line is stored at its newline, even when empty, and carriage returns are dropped. "a\r\nb"
    // stores "a" and keeps "b" waiting.
    for (char16_t c : t) {
      if (c == u'\n') {
        lines.push_back(platform::text::utf16ToUtf8(partial_));
        partial_.clear();
        open_ = false;
      } else if (c != u'\r') {
        partial_ += c;
        open_ = true;
      }
    }
  }
  tools::ConsoleBuiltins console_;
  builtins::TableDispatch families_{table, runtime, [this](std::u16string_view t) { show(t); },
                                    v2::Builtins::kArgumentSlots};
  std::u16string partial_;
  bool open_ = false;
};

inline Run run(const std::string& source) {
  // Declared first so that it outlives the adapter and the machine, which both hold on to it.
  Recorder recorder;
  v2::TableBuiltins adapter(recorder.table, recorder);
  v2::VelmarCPU cpu(image(source), &adapter, &recorder);
  Run r;
  r.result = cpu.run();
  recorder.end();
  r.lines = recorder.lines;
  return r;
}

}  // namespace v2test
