/* A library with only some of the entry points: LibraryCall unless NO_CALL,
 * LibraryInit unless NO_INIT. */
#include "extension/VelmarcExtension.h"

#ifndef NO_INIT
void LibraryInit(VcStoreValueCallback s, VcLoadValueCallback l) {}
#endif

#ifndef NO_CALL
void LibraryCall(uint32_t function, VcValue* result, uint32_t count, const VcValue* args) {
  vcSetInt(result, 40 + (int32_t)function);
}
#endif
