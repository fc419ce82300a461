// The older runtime's builtin table: the first 237 slots of the newer list, filled
// by the same families (a family that lands in the newer runtime appears here with
// it), behind a value adapter, with the older runtime's own behaviour where it
// differs: the four obsolete serial calls end the run, and appexit leaves the
// ending to the host (message 1134) instead of stopping the machine, and
// restempname names the files with the resource's extension, settype reports a
// range past the globals or the stack as an error of the run, and gimagefile draws
// only what the image decoder reads; ctlcreate reserves no ids and names no
// parent. What differs inside the families' own builtins (the id lookup, pop-up
// item ids, the input dialog) follows interaction::Dialect::older().
#pragma once

#include <span>

#include "builtins/BuiltinTable.h"
#include "v2/Builtins.h"
#include "vm/BuiltinDispatch.h"

namespace v2 {

inline constexpr unsigned kSlotCount = 237;
// Posted to the main window to end the applet: the host waits a moment for the run
// to stop, then closes.
inline constexpr uint32_t kStopAndClose = 1134;

// The slot list of the older table.
inline std::span<const builtins::SlotInfo> slots() { return std::span(builtins::kV3Slots).first(kSlotCount); }

// The older runtime's functions where they differ from the families' (after
// builtins::addStandardBuiltins).
void addV2Differences(builtins::BuiltinTable& table);

class TableBuiltins : public Builtins {
 public:
  // `table` gives the argument counts, `dispatch` runs the functions.
  TableBuiltins(const builtins::BuiltinTable& table, vm::BuiltinDispatch& dispatch)
      : table_(table), dispatch_(dispatch) {}

  int argCount(unsigned slot) const override;
  bool call(unsigned slot, Value* args, unsigned count, Value& result, VelmarCPU& cpu) override;

 private:
  const builtins::BuiltinTable& table_;
  vm::BuiltinDispatch& dispatch_;
};

}  // namespace v2
