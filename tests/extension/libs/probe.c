/* A test extension: each function exercises one part of the interface. */
#include "extension/VelmarcExtension.h"

static VcStoreValueCallback store;
static VcLoadValueCallback load;
static int initialised;

void LibraryInit(VcStoreValueCallback s, VcLoadValueCallback l) {
  store = s;
  load = l;
  ++initialised;
}

void LibraryFree(void) {
  store = 0;
  load = 0;
}

static const uint16_t kKept[] = {'k', 'e', 'p', 't'};

/* The result takes a value under the sharing rule: its old text is dropped, the
 * new one gains a reference. */
static void setResult(VcValue* result, const VcValue* v) {
  vcTextRetain(v->text);
  vcTextRelease(result->text);
  result->text = v->text;
  result->type = v->type;
  result->payload = v->payload;
}

/* Records the runtime must refuse or read with care, chosen by `kind`. */
static void malformed(VcValue* result, int32_t kind, const VcValue* args, uint32_t count) {
  switch (kind) {
    case 0: result->type = 4; result->payload.i = 7; break;
    case 1: result->type = 99; break;
    case 2: result->type = VC_vtAddr; result->payload.i = 0; break;
    case 3: /* string without a text record */
      vcTextRelease(result->text);
      result->text = NULL;
      result->type = VC_vtString;
      break;
    case 4: { /* string whose record has a count of 0 */
      static uint16_t units[] = {'z', 0};
      static VcTextRecord zero = {units, 1, 0};
      vcTextRelease(result->text);
      result->text = &zero;
      result->type = VC_vtString;
      break;
    }
    case 5: /* string whose record has no units */
      vcSetString(result, kKept, 4);
      free(result->text->text);
      result->text->text = NULL;
      break;
    default: /* the second argument's text, shared */
      if (count > 1) setResult(result, &args[1]);
      break;
  }
}

void LibraryCall(uint32_t function, VcValue* result, uint32_t count, const VcValue* args) {
  VcValue own;
  switch (function) {
    case 0: /* store "kept" at arg0, then drop our own value */
      vcValueInit(&own);
      vcSetString(&own, kKept, 4);
      vcSetInt(result, store((uint32_t)args[0].payload.i, &own));
      vcValueClear(&own);
      break;
    case 1: /* the count, and whether the argument pointer can be read */
      vcSetInt(result, (int32_t)count * 10 + (args != NULL));
      break;
    case 2: /* the value at arg0, through the load callback */
      vcValueInit(&own);
      if (load((uint32_t)args[0].payload.i, &own)) setResult(result, &own);
      else vcSetInt(result, -1);
      vcValueClear(&own);
      break;
    case 3:
      malformed(result, args[0].payload.i, args, count);
      break;
    case 4: /* the first argument back */
      setResult(result, &args[0]);
      break;
    case 5: /* a record of unknown tag given to store */
      vcValueInit(&own);
      own.type = 77;
      vcSetInt(result, store((uint32_t)args[0].payload.i, &own));
      vcValueClear(&own);
      break;
    case 6: /* how often LibraryInit ran */
      vcSetInt(result, initialised);
      break;
    default: /* sets nothing */
      break;
  }
}
