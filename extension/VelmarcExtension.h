/* The native extension interface of the VelmarC runtime on 64-bit Linux: the value
 * and text records that cross between the runtime and an extension library, the
 * entry points a library exports and the two callbacks it is given. C and C++.
 *
 * A library exports, with C linkage:
 *   void LibraryInit(VcStoreValueCallback store, VcLoadValueCallback load);
 *   void LibraryCall(uint32_t function, VcValue* result, uint32_t count, const VcValue* args);
 *   void LibraryFree(void);   (exported, never called by the runtime)
 *
 * Sharing rule for text records: a side that makes a value refer to a text record
 * adds 1 to its count; a side that makes a value stop referring to it subtracts 1
 * and frees the text and the record with free() when the count reaches 0. Both
 * sides allocate texts and records with malloc(). A record whose count is above 1 is
 * never changed: make a private one first. The helpers at the end follow the rule.
 *
 * What the runtime guarantees: every record it hands over refers to a text record
 * (a string's a copy of its text, any other value's an empty one it shares);
 * argument records are the library's to read only (the runtime drops its own
 * references to their texts after the call, whatever the library wrote into them);
 * the result record holds the previous result on entry, and the runtime copies out
 * of it what the library leaves there. A result whose tag is not one of vtInt,
 * vtChar, vtFloat, vtString, vtVoid or vtNone leaves the previous result in place; a
 * string result without a text (or with a count of 0) is the empty string. The
 * runtime never keeps a pointer into a library's records, nor gives one of its own.
 * Callbacks work only on the thread that runs LibraryInit or LibraryCall, while it
 * runs; elsewhere they return 0. */
#ifndef VELMARC_EXTENSION_H
#define VELMARC_EXTENSION_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Type tags of a value; 4 has no name and is never produced. */
enum {
  VC_vtInt = 0,
  VC_vtChar = 1,
  VC_vtFloat = 2,
  VC_vtString = 3,
  VC_vtVoid = 5,
  VC_vtAddr = 6,       /* return index: the machine's own, never a library result */
  VC_vtStackIndex = 7, /* saved frame pointer: likewise */
  VC_vtNone = 8
};

/* Shared text: UTF-16 code units followed by a zero unit. */
typedef struct VcTextRecord {
  uint16_t* text;  /* 0 */
  uint32_t length; /* 8: code units, the zero unit not counted */
  uint32_t count;  /* 12: value records that refer to this record */
} VcTextRecord;

typedef union VcPayload {
  int32_t i;       /* vtInt, vtAddr, vtStackIndex */
  uint16_t c;      /* vtChar */
  double f;        /* vtFloat */
  uint8_t bytes[8];
} VcPayload;

typedef struct VcValue {
  const void* identity;     /* 0: the maker's own word (0 from the runtime); ignored by the other side */
  uint32_t type;            /* 8: a VC_vt tag */
  uint32_t unused;          /* 12 */
  VcPayload payload;        /* 16 */
  const void* textIdentity; /* 24: as identity, for the text handle */
  VcTextRecord* text;       /* 32 */
} VcValue;

/* Store a value at an applet address (a memory cell or a stack slot); the target
 * takes its tag, payload and text, which the runtime copies. Nonzero if stored, 0
 * if the address names nothing or the value is malformed. */
typedef int32_t (*VcStoreValueCallback)(uint32_t address, const VcValue* value);
/* Fill a value from an applet address: tag and payload, and for a string its text
 * (the record's old text is released by the rule, a new record with count 1 made).
 * Nonzero if loaded, 0 if the address names nothing. */
typedef int32_t (*VcLoadValueCallback)(uint32_t address, VcValue* value);

typedef void (*VcLibraryInit)(VcStoreValueCallback store, VcLoadValueCallback load);
typedef void (*VcLibraryCall)(uint32_t function, VcValue* result, uint32_t count, const VcValue* args);
typedef void (*VcLibraryFree)(void);

/* The entry points a library defines (the runtime looks them up by name). They
 * stay exported when the library hides its other symbols. */
#define VC_EXPORT __attribute__((visibility("default")))
VC_EXPORT void LibraryInit(VcStoreValueCallback store, VcLoadValueCallback load);
VC_EXPORT void LibraryCall(uint32_t function, VcValue* result, uint32_t count, const VcValue* args);
VC_EXPORT void LibraryFree(void);

#ifdef __cplusplus
#define VC_STATIC_ASSERT static_assert
#else
#define VC_STATIC_ASSERT _Static_assert
#endif
VC_STATIC_ASSERT(sizeof(VcTextRecord) == 16, "text record size");
VC_STATIC_ASSERT(offsetof(VcTextRecord, text) == 0, "text record: text");
VC_STATIC_ASSERT(offsetof(VcTextRecord, length) == 8, "text record: length");
VC_STATIC_ASSERT(offsetof(VcTextRecord, count) == 12, "text record: count");
VC_STATIC_ASSERT(sizeof(VcPayload) == 8, "payload size");
VC_STATIC_ASSERT(sizeof(VcValue) == 40, "value record size");
VC_STATIC_ASSERT(offsetof(VcValue, identity) == 0, "value record: identity");
VC_STATIC_ASSERT(offsetof(VcValue, type) == 8, "value record: type");
VC_STATIC_ASSERT(offsetof(VcValue, payload) == 16, "value record: payload");
VC_STATIC_ASSERT(offsetof(VcValue, textIdentity) == 24, "value record: text identity");
VC_STATIC_ASSERT(offsetof(VcValue, text) == 32, "value record: text");

/* Helpers for libraries (the runtime follows the same rule). */

/* A new text record with count 1 holding a copy of `length` units (null: empty);
 * null when memory is exhausted. */
static inline VcTextRecord* vcTextNew(const uint16_t* units, uint32_t length) {
  VcTextRecord* r = (VcTextRecord*)malloc(sizeof(VcTextRecord));
  if (!r) return NULL;
  r->text = (uint16_t*)malloc(((size_t)length + 1) * sizeof(uint16_t));
  if (!r->text) {
    free(r);
    return NULL;
  }
  if (length && units) memcpy(r->text, units, (size_t)length * sizeof(uint16_t));
  else if (length) memset(r->text, 0, (size_t)length * sizeof(uint16_t));
  r->text[length] = 0;
  r->length = length;
  r->count = 1;
  return r;
}

static inline void vcTextRetain(VcTextRecord* r) {
  if (r) ++r->count;
}

/* Drops one reference; frees text and record at 0. A count already 0 is left alone. */
static inline void vcTextRelease(VcTextRecord* r) {
  if (!r || r->count == 0) return;
  if (--r->count == 0) {
    free(r->text);
    free(r);
  }
}

/* A value of its own: tag vtNone, an empty text of its own (null text when memory
 * is exhausted). Release it with vcValueClear. */
static inline void vcValueInit(VcValue* v) {
  memset(v, 0, sizeof *v);
  v->type = VC_vtNone;
  v->text = vcTextNew(NULL, 0);
}

static inline void vcValueClear(VcValue* v) {
  vcTextRelease(v->text);
  v->text = NULL;
}

static inline void vcSetInt(VcValue* v, int32_t i) {
  v->type = VC_vtInt;
  v->payload.i = i;
}

static inline void vcSetFloat(VcValue* v, double f) {
  v->type = VC_vtFloat;
  v->payload.f = f;
}

/* Makes the value a string holding a copy of the units; 0 (value unchanged) when
 * memory is exhausted. */
static inline int vcSetString(VcValue* v, const uint16_t* units, uint32_t length) {
  VcTextRecord* r = vcTextNew(units, length);
  if (!r) return 0;
  vcTextRelease(v->text);
  v->text = r;
  v->type = VC_vtString;
  return 1;
}

#ifdef __cplusplus
}
#endif

#endif /* VELMARC_EXTENSION_H */
