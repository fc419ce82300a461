/*
 * Keeps a chain of registrations for each thread: a new object becomes current, its destructor
 * restores the one before, and enterClass writes to the current one's registry. Objects must
 * therefore go in reverse order, on the thread that made them.
 */
#include "platform/com/Registration.h"

#include "platform/com/Guid.h"

namespace platform::com {

namespace {

thread_local Registration* current = nullptr;

std::u16string_view textOf(const OLECHAR* s) { return s ? std::u16string_view(s) : std::u16string_view(); }

}  // namespace

Registration::Registration(ClassRegistry& classes, std::u16string_view server)
    : classes_(classes), server_(server), outer_(current) {
  current = this;
}

Registration::~Registration() { current = outer_; }

HRESULT Registration::enterClass(REFCLSID clsid, const OLECHAR* progId, const OLECHAR* description) {
  if (!current) return E_UNEXPECTED;
  if (!clsid) return E_INVALIDARG;
  ClassEntry entry{guidText(*clsid), std::u16string(textOf(progId)), std::u16string(textOf(description)),
                   current->server_};
  return current->classes_.enter(entry) ? S_OK : REGDB_E_WRITEREGDB;
}

}  // namespace platform::com
