// Writes the crash steps from step argv[2] on, into the stores of system folder
// argv[1], and reports each change on descriptor 3, until it is killed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/platform/sqlstore/CrashSteps.h"

using namespace crash_test;

namespace {

void report(char kind, int i) {
  std::string line = std::string(1, kind) + " " + std::to_string(i) + "\n";
  if (::write(3, line.data(), line.size()) != ssize_t(line.size())) std::_Exit(3);
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "crash child: %s failed\n", what);
  std::_Exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  auto reg = registry::Registry::open(argv[1]);
  auto store = objectstore::ObjectStore::open(argv[1]);
  if (!reg || !store) fail("open");
  objectstore::CEOID db = 0;
  HANDLE h = store->ceOpenDatabase(&db, u"crash", kStepProperty);
  if (h == objectstore::INVALID_HANDLE_VALUE) fail("database");
  for (int i = std::atoi(argv[2]);; ++i) {
    if (reg->setDword(registry::HKEY_LOCAL_MACHINE, u"Crash\\Values", valueName(i), DWORD(i)) != 0) fail("value");
    report(kValue, i);
    if (!store->ceWriteRecordProps(h, 0, recordOf(i))) fail("record");
    report(kRecord, i);
    if (reg->setDword(registry::HKEY_LOCAL_MACHINE, treePath(i) + u"\\Sub", u"n", DWORD(i)) != 0) fail("tree");
    report(kTree, i);
    if (i >= 2) {
      // The tree of a step that an earlier run was killed in may never have been made.
      LONG rc = reg->regDeleteKey(registry::HKEY_LOCAL_MACHINE, treePath(i - 2));
      if (rc != 0 && rc != LONG(ERROR_FILE_NOT_FOUND)) fail("delete");
      report(kTreeDeleted, i - 2);
    }
    if (i >= 3) {
      // As with the trees, the record may never have been written.
      objectstore::CEPROPVAL step = recordOf(i - 3)[0];
      if (objectstore::CEOID record = store->ceSeekDatabase(h, objectstore::CEDB_SEEK_VALUEFIRSTEQUAL, step))
        if (!store->ceDeleteRecord(h, record)) fail("record deletion");
      report(kRecordDeleted, i - 3);
    }
  }
}
