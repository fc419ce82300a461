/*
 * Turns the bytes of an applet into machine state and runs it. Control narrows from
 * loadAndRunFile, which reads the file, through loadAndRun, which parses it, to install. There the
 * global groups go first, because they are the step that can fail: a false return comes before any
 * library is loaded or resource written. The program is handed over last, complete with its
 * library records, and the run follows.
 */
#include "applet/Loader.h"

#include <fstream>
#include <iterator>

#include "applet/ResourceName.h"

namespace applet {

namespace {

vm::Value zeroOf(uint8_t fieldType, const vm::Value& emptyString) {
  switch (fieldType) {
    case tcInt: return vm::Value::ofInt(0);
    case tcChar: return vm::Value::ofChar(0);
    case tcFloat: return vm::Value::ofFloat(0.0);
    case tcString: return emptyString;
    default: return vm::Value();  // unknown field type: the cell keeps int 0
  }
}

// Gives each group one contiguous block, in file order; a group without cells allocates nothing.
bool installGlobals(vm::Machine& machine, const std::vector<GlobalGroup>& groups) {
  const vm::Value emptyString = vm::Value::ofString(u"");
  for (const GlobalGroup& g : groups) {
    uint64_t cells = g.cellCount();
    if (cells == 0) continue;
    // The allocation takes a 32-bit count, so a larger product would be cut short by the cast.
    if (cells > UINT32_MAX) return false;
    uint32_t base = machine.allocate(uint32_t(cells));
    if (base == 0) return false;
    for (uint32_t s = 0; s < cells; ++s) {
      // Cells run element by element, so the field is the remainder: with 3 fields, 2 elements and
      // 2 initialisers, cell 4 takes the zero of field 1. A zero fieldCount never gets here, since
      // such a group has no cells.
      vm::Value v = s < g.initialisers.size() ? g.initialisers[s]
                                              : zeroOf(g.fieldTypes[s % g.fieldCount], emptyString);
      if (v.type() != vm::vtNone) machine.store(base + s, v);
    }
  }
  return true;
}

}  // namespace

bool install(vm::Machine& machine, LoadedApplet applet, std::u16string_view appletPath,
             ResourceWriter* resources, LibraryLoader* libraries) {
  if (!installGlobals(machine, applet.globals)) return false;
  vm::Program program{applet.header, std::move(applet.code), std::move(applet.strings), {}};
  for (LibraryEntry& entry : applet.libraries) {
    vm::NativeLibrary record{std::move(entry.name), nullptr};
    // Loaded before the record is moved into the program, so the program receives whatever the
    // loader filled in.
    if (entry.position > 0 && libraries) libraries->load(record, machine);
    program.libraries.push_back(std::move(record));
  }
  if (resources) {
    int32_t sum = pathSum(appletPath);
    for (const ResourceEntry& r : applet.resources) resources->write(sum, r.identifier, r.data);
  }
  machine.load(std::move(program));
  return true;
}

bool loadAndRun(vm::Machine& machine, std::span<const uint8_t> file, std::u16string_view appletPath,
                ResourceWriter* resources, LibraryLoader* libraries) {
  std::optional<LoadedApplet> applet = load(file);
  if (!applet || !install(machine, std::move(*applet), appletPath, resources, libraries)) return false;
  return machine.run();
}

bool loadAndRunFile(vm::Machine& machine, const std::string& hostPath, std::u16string_view appletPath,
                    ResourceWriter* resources, LibraryLoader* libraries) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  return loadAndRun(machine, bytes, appletPath, resources, libraries);
}

}  // namespace applet
