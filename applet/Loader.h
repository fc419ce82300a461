// Load and run: puts a read applet into a fresh machine (header copy, string pool,
// global memory, library records, resources) and runs it. Also split, so tools
// and tests can install an applet without running it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "applet/LibraryLoader.h"
#include "applet/LoadedApplet.h"
#include "applet/ResourceWriter.h"
#include "vm/Machine.h"

namespace applet {

// Everything of loading but the run: the global groups into the machine's memory,
// then the rest of the program into the machine in one piece. False when memory
// for the global groups cannot be had (nothing is shown). Resources go to
// `resources` with the path sum of `appletPath`; library entries after position 0
// go to `libraries`. Either may be null: resources are dropped, records get no
// entry points.
bool install(vm::Machine& machine, LoadedApplet applet, std::u16string_view appletPath,
             ResourceWriter* resources = nullptr, LibraryLoader* libraries = nullptr);

// Reads, installs and runs an applet file. False when the file is refused (nothing
// is shown) or the run ends in a runtime error. The string pool is emptied after
// the run; memory, libraries and the header copy stay with the machine.
bool loadAndRun(vm::Machine& machine, std::span<const uint8_t> file, std::u16string_view appletPath,
                ResourceWriter* resources = nullptr, LibraryLoader* libraries = nullptr);

// As loadAndRun, reading the whole file at a host path first; an unreadable file is
// refused.
bool loadAndRunFile(vm::Machine& machine, const std::string& hostPath, std::u16string_view appletPath,
                    ResourceWriter* resources = nullptr, LibraryLoader* libraries = nullptr);

}  // namespace applet
