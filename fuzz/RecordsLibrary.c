/* An extension library for the fuzzer: what each LibraryCall does to its result
 * and through the callbacks is read from the bytes RecordsFeed was given. The
 * records it hands back may be malformed in every way the runtime must survive
 * (any tag, strings without text, counts of 0, shared and replaced texts); its own
 * memory stays sound, so every fault is the runtime's. */
#include "extension/VelmarcExtension.h"

static VcStoreValueCallback store;
static VcLoadValueCallback load;
static const uint8_t* in;
static size_t left;
/* Records given out with a count of 0: nobody owns them, so they are freed here. */
static VcTextRecord* orphans[64];
static size_t orphanCount;

static uint8_t byte(void) {
  if (!left) return 0;
  --left;
  return *in++;
}

static uint32_t word(void) {
  uint32_t w = 0;
  for (int i = 0; i < 4; ++i) w |= (uint32_t)byte() << (8 * i);
  return w;
}

/* Addresses near the applet's cells and the stack's bottom, sometimes anywhere. */
static uint32_t address(void) {
  uint8_t kind = byte();
  if (kind < 160) return kind % 12;
  if (kind < 240) return 0x60000000u + kind % 12;
  return word();
}

static void freeOrphans(void) {
  for (size_t i = 0; i < orphanCount; ++i) {
    free(orphans[i]->text);
    free(orphans[i]);
  }
  orphanCount = 0;
}

void RecordsFeed(const uint8_t* data, size_t size) {
  freeOrphans();
  in = data;
  left = size;
}

void LibraryInit(VcStoreValueCallback s, VcLoadValueCallback l) {
  store = s;
  load = l;
}

void LibraryFree(void) { freeOrphans(); }

/* A record's text as the bytes say: a fresh one, none, or one with a count of 0. */
static void text(VcValue* v) {
  uint8_t kind = byte() % 4, n = byte() % 16;
  uint16_t units[16];
  for (uint8_t i = 0; i < n; ++i) units[i] = (uint16_t)(byte() | byte() << 8);
  VcTextRecord* t = NULL;
  if (kind != 1) t = vcTextNew(units, n);
  if (t && kind == 2 && orphanCount < 64) {
    t->count = 0;
    orphans[orphanCount++] = t;
  } else if (t && kind == 3) {
    free(t->text);
    t->text = NULL;
  }
  vcTextRelease(v->text);
  v->text = t;
}

static void payload(VcValue* v) {
  v->type = byte() % 12;
  for (int i = 0; i < 8; ++i) v->payload.bytes[i] = byte();
}

void LibraryCall(uint32_t function, VcValue* result, uint32_t count, const VcValue* args) {
  VcValue own;
  for (int step = 0; step < 8 && left; ++step) {
    switch (byte() % 6) {
      case 0:
        payload(result);
        break;
      case 1:
        text(result);
        break;
      case 2: /* share an argument's text, by the rule */
        if (count) {
          const VcValue* a = &args[byte() % count];
          vcTextRetain(a->text);
          vcTextRelease(result->text);
          result->text = a->text;
          result->type = a->type;
          result->payload = a->payload;
        }
        break;
      case 3:
        vcValueInit(&own);
        payload(&own);
        if (byte() & 1) text(&own);
        store(address(), &own);
        vcValueClear(&own);
        break;
      case 4:
        vcValueInit(&own);
        if (load(address(), &own) && (byte() & 1)) {
          vcTextRetain(own.text);
          vcTextRelease(result->text);
          *result = own;
        }
        vcValueClear(&own);
        break;
      default:
        return;
    }
  }
}
