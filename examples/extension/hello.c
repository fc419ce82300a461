/* A minimal VelmarC extension library. Build it with one command:
 *   cc -shared -fPIC -I extension -o libhello.so examples/extension/hello.c
 * An applet that names it in its library table as "hello" calls
 * function 0 (greet) with an address to store a greeting at, and function 1 (add)
 * with two ints, whose sum is the result. */
#include "VelmarcExtension.h"

static VcStoreValueCallback store;

void LibraryInit(VcStoreValueCallback s, VcLoadValueCallback l) {
  (void)l;
  store = s;
}

void LibraryFree(void) { store = NULL; }

void LibraryCall(uint32_t function, VcValue* result, uint32_t count, const VcValue* args) {
  static const uint16_t hello[] = {'H', 'e', 'l', 'l', 'o'};
  VcValue v;
  switch (function) {
    case 0: /* greet(address): stores "Hello", result 1 when stored */
      if (count < 1) return;
      vcValueInit(&v);
      vcSetString(&v, hello, 5);
      vcSetInt(result, store((uint32_t)args[0].payload.i, &v));
      vcValueClear(&v); /* the runtime copied the text: our reference goes */
      break;
    case 1: /* add(a, b) */
      if (count < 2) return;
      vcSetInt(result, args[0].payload.i + args[1].payload.i);
      break;
    default: /* the result stays as it was */
      break;
  }
}
