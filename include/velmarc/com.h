/* The automation interface of the VelmarC device: the types, interfaces and
 * functions that an in-process automation server (a shared library) is written
 * against, and that the runtime implements.
 *
 * A server exports three functions:
 *   HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out);  class factory
 *   HRESULT DllRegisterServer(void);     enters its classes (VcRegisterClass)
 *   HRESULT DllCanUnloadNow(void);       S_OK when no object or lock is left
 * and calls the runtime's functions below (BSTR, VARIANT, VcRegisterClass), which the
 * runtime program exports: a server links against nothing of the runtime, its
 * references are resolved when the runtime loads it.
 *
 * Plain C11 (or C++): the layout below is the layout of 64-bit Linux (LP64) and is
 * fixed; the assertions at the end check it. docs/com.md tells how to build a server.
 */
#ifndef VELMARC_COM_H
#define VELMARC_COM_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#define VC_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define VC_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

#define VC_EXPORT __attribute__((visibility("default")))

typedef int32_t HRESULT;
typedef uint32_t ULONG;
typedef uint32_t UINT;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t BOOL;
typedef uint32_t LCID;
typedef int32_t DISPID;
typedef int32_t SCODE;
typedef uint16_t VARTYPE;
typedef int16_t VARIANT_BOOL;
typedef double DATE; /* days since 30 December 1899; the fraction is the time of day */
typedef char16_t OLECHAR;
/* A BSTR points at UTF-16 text, zero-terminated, preceded by its length in bytes
 * (a 32-bit count); it may hold zeros. Make and free them with the Sys functions. */
typedef OLECHAR* BSTR;

#define SUCCEEDED(hr) ((HRESULT)(hr) >= 0)
#define FAILED(hr) ((HRESULT)(hr) < 0)

/* Results. */
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_POINTER ((HRESULT)0x80004003)
#define E_FAIL ((HRESULT)0x80004005)
#define E_UNEXPECTED ((HRESULT)0x8000FFFF)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111)
#define REGDB_E_WRITEREGDB ((HRESULT)0x80040151)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154)
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3)
#define CO_E_DLLNOTFOUND ((HRESULT)0x800401F8)
#define CO_E_ERRORINDLL ((HRESULT)0x800401F9)
#define DISP_E_UNKNOWNINTERFACE ((HRESULT)0x80020001)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003)
#define DISP_E_PARAMNOTFOUND ((HRESULT)0x80020004)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006)
#define DISP_E_NONAMEDARGS ((HRESULT)0x80020007)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008)
#define DISP_E_EXCEPTION ((HRESULT)0x80020009)
#define DISP_E_OVERFLOW ((HRESULT)0x8002000A)
#define DISP_E_UNKNOWNLCID ((HRESULT)0x8002000C)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000E)
#define DISP_E_PARAMNOTOPTIONAL ((HRESULT)0x8002000F)

/* Variant types. */
enum {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000
};
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

/* Invoke flags, the dispatch ids with a meaning of their own and locales. */
#define DISPATCH_METHOD 1
#define DISPATCH_PROPERTYGET 2
#define DISPATCH_PROPERTYPUT 4
#define DISPATCH_PROPERTYPUTREF 8
#define DISPID_UNKNOWN ((DISPID)-1)
#define DISPID_VALUE ((DISPID)0)
#define DISPID_PROPERTYPUT ((DISPID)-3)
#define LOCALE_SYSTEM_DEFAULT ((LCID)0x800)
#define LOCALE_USER_DEFAULT ((LCID)0x400)
#define CLSCTX_INPROC_SERVER 1

typedef struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} GUID;
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID* REFIID;
typedef const GUID* REFCLSID;

/* Currency: a 64-bit count of ten-thousandths. */
typedef union CY {
  struct {
    uint32_t Lo;
    int32_t Hi;
  } s;
  int64_t int64;
} CY;

typedef struct IUnknown IUnknown;
typedef struct IDispatch IDispatch;
typedef struct IClassFactory IClassFactory;

typedef struct VARIANT {
  VARTYPE vt;
  WORD wReserved1, wReserved2, wReserved3;
  union {
    int8_t cVal;        /* VT_I1 */
    uint8_t bVal;       /* VT_UI1 */
    int16_t iVal;       /* VT_I2 */
    uint16_t uiVal;     /* VT_UI2 */
    int32_t lVal;       /* VT_I4 */
    uint32_t ulVal;     /* VT_UI4 */
    int32_t intVal;     /* VT_INT */
    uint32_t uintVal;   /* VT_UINT */
    int64_t llVal;      /* VT_I8 */
    uint64_t ullVal;    /* VT_UI8 */
    float fltVal;       /* VT_R4 */
    double dblVal;      /* VT_R8 */
    CY cyVal;           /* VT_CY */
    DATE date;          /* VT_DATE */
    BSTR bstrVal;       /* VT_BSTR */
    SCODE scode;        /* VT_ERROR */
    VARIANT_BOOL boolVal; /* VT_BOOL */
    IUnknown* punkVal;  /* VT_UNKNOWN */
    IDispatch* pdispVal; /* VT_DISPATCH */
    struct VARIANT* pvarVal; /* VT_BYREF | VT_VARIANT */
  };
} VARIANT;
typedef VARIANT VARIANTARG;

/* The arguments of a dispatch call. rgvarg holds the named arguments first (their
 * ids in rgdispidNamedArgs, in the same order), then the positional ones, last
 * parameter first. A property put passes its value as the one named argument
 * DISPID_PROPERTYPUT. */
typedef struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
} DISPPARAMS;

/* What a member that fails with DISP_E_EXCEPTION tells its caller. The caller
 * frees the three strings. wCode or scode is set, not both. */
typedef struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(struct EXCEPINFO*); /* when set, the caller calls it first */
  SCODE scode;
} EXCEPINFO;

typedef struct IUnknownVtbl {
  HRESULT (*QueryInterface)(IUnknown* self, REFIID iid, void** out);
  ULONG (*AddRef)(IUnknown* self);
  ULONG (*Release)(IUnknown* self);
} IUnknownVtbl;
struct IUnknown {
  const IUnknownVtbl* lpVtbl;
};

/* The dispatch interface. It begins with IUnknown's three entries, so an IDispatch*
 * is an IUnknown* as well. */
typedef struct IDispatchVtbl {
  HRESULT (*QueryInterface)(IDispatch* self, REFIID iid, void** out);
  ULONG (*AddRef)(IDispatch* self);
  ULONG (*Release)(IDispatch* self);
  /* names[0] is a member; names[1..count-1] are names of its parameters. ids[i]
   * gets each one's id, DISPID_UNKNOWN (and the result DISP_E_UNKNOWNNAME) for a
   * name the object does not know. riid is the null id. */
  HRESULT (*GetIDsOfNames)(IDispatch* self, REFIID riid, OLECHAR** names, UINT count, LCID lcid, DISPID* ids);
  /* result, excepInfo and argErr may be null. argErr gets the index in rgvarg of
   * the argument behind DISP_E_TYPEMISMATCH or DISP_E_PARAMNOTFOUND. */
  HRESULT (*Invoke)(IDispatch* self, DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                    VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr);
} IDispatchVtbl;
struct IDispatch {
  const IDispatchVtbl* lpVtbl;
};

typedef struct IClassFactoryVtbl {
  HRESULT (*QueryInterface)(IClassFactory* self, REFIID iid, void** out);
  ULONG (*AddRef)(IClassFactory* self);
  ULONG (*Release)(IClassFactory* self);
  HRESULT (*CreateInstance)(IClassFactory* self, IUnknown* outer, REFIID iid, void** out);
  HRESULT (*LockServer)(IClassFactory* self, BOOL lock);
} IClassFactoryVtbl;
struct IClassFactory {
  const IClassFactoryVtbl* lpVtbl;
};

/* The interface ids. */
static const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
static const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

static inline int IsEqualGUID(REFIID a, REFIID b) {
  const unsigned char* x = (const unsigned char*)a;
  const unsigned char* y = (const unsigned char*)b;
  for (size_t i = 0; i < sizeof(GUID); ++i)
    if (x[i] != y[i]) return 0;
  return 1;
}

/* Strings. SysAllocString copies a zero-terminated text, SysAllocStringLen `length`
 * units of one (or, with a null text, makes room for them); both give null when
 * memory runs out. SysFreeString takes null too. */
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text); /* in UTF-16 units; 0 for null */

/* Variants. VariantClear frees what the variant holds (a string, a reference) and
 * leaves it VT_EMPTY. VariantCopy clears dest and copies src into it (strings are
 * copied, references counted). VariantChangeType converts src to type vt into dest
 * (dest may be src): numbers, currency, dates, booleans, strings and empty convert
 * among each other, rounding to even; DISP_E_OVERFLOW when the value does not fit,
 * DISP_E_TYPEMISMATCH when it does not convert, DISP_E_BADVARTYPE for a type the
 * device does not know. `flags` is reserved: pass 0. */
void VariantInit(VARIANT* v);
HRESULT VariantClear(VARIANT* v);
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, WORD flags, VARTYPE vt);

/* For DllRegisterServer: enters a class of the library that is being registered,
 * under its class id and (when not null) its ProgID, with a description (may be
 * null). E_UNEXPECTED outside DllRegisterServer. */
HRESULT VcRegisterClass(REFCLSID clsid, const OLECHAR* progId, const OLECHAR* description);

VC_STATIC_ASSERT(sizeof(GUID) == 16, "GUID layout");
VC_STATIC_ASSERT(sizeof(CY) == 8, "CY layout");
VC_STATIC_ASSERT(sizeof(VARIANT) == 16 && offsetof(VARIANT, dblVal) == 8, "VARIANT layout");
VC_STATIC_ASSERT(sizeof(DISPPARAMS) == 24, "DISPPARAMS layout");
VC_STATIC_ASSERT(sizeof(EXCEPINFO) == 64 && offsetof(EXCEPINFO, scode) == 56, "EXCEPINFO layout");

#ifdef __cplusplus
}
#endif

#endif /* VELMARC_COM_H */
