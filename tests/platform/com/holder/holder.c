/* VelmarC.Test.Holder: a test server in plain C against velmarc/com.h alone.
 *   Value       property, any variant
 *   As          property: put converts Value to the variant type given; get
 *               gives Value's type
 *   Raise(code, description)   fails with an exception
 *   Fail(status, argErr)       fails with that status and argument index
 *   Nothing()                  returns nothing
 *   Join(a, b, c)              the three as text, "a|b|c" */
#include <stdlib.h>

#include <velmarc/com.h>

/* The IDs follow the order of kNames and start at 1, because getIDsOfNames returns index + 1:
   "Join" at index 5 gives 6, which is ID_JOIN. Change both lists together. */
enum { ID_VALUE = 1, ID_AS, ID_RAISE, ID_FAIL, ID_NOTHING, ID_JOIN };
static const char16_t* const kNames[] = {u"Value", u"As", u"Raise", u"Fail", u"Nothing", u"Join"};

static const CLSID kHolderClass = {0x9C41E2D7, 0x1B3A, 0x4E65, {0x8F, 0x02, 0x5D, 0xA7, 0x3C, 0x91, 0x0E, 0x4B}};

/* One COM object. createInstance allocates it and release frees it when refs reaches zero. */
typedef struct Holder {
  IDispatch iface; /* first, so that the interface pointer is the object's */
  ULONG refs;
  VARIANT value;
} Holder;

/* Holders allocated and not yet freed: createInstance raises it, release lowers it and
   DllCanUnloadNow reads it. */
static long liveObjects = 0;

/* Compares without regard to case, for ASCII letters only. A shorter name fails by itself, because
   its terminator differs from the other name's letter at that place. */
static int sameName(const OLECHAR* a, const OLECHAR* b) {
  for (;; ++a, ++b) {
    OLECHAR x = *a >= 'A' && *a <= 'Z' ? *a + 32 : *a, y = *b >= 'A' && *b <= 'Z' ? *b + 32 : *b;
    if (x != y) return 0;
    if (!x) return 1;
  }
}

static HRESULT queryInterface(IDispatch* self, REFIID iid, void** out) {
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_IDispatch)) {
    *out = NULL;
    return E_NOINTERFACE;
  }
  /* A successful query hands out a reference, which the caller has to release. */
  ++((Holder*)self)->refs;
  *out = self;
  return S_OK;
}

static ULONG addRef(IDispatch* self) { return ++((Holder*)self)->refs; }

static ULONG release(IDispatch* self) {
  Holder* h = (Holder*)self;
  /* The count is kept in a local because h may be gone by the return. */
  ULONG left = --h->refs;
  if (left == 0) {
    /* The value may own a string, so it is cleared before the block that holds it is freed. */
    VariantClear(&h->value);
    free(h);
    --liveObjects;
  }
  return left;
}

/* Only names[0] is looked up as a member. The names after it would be parameter names, which are
   not supported, so each gets DISPID_UNKNOWN and the call as a whole fails. */
static HRESULT getIDsOfNames(IDispatch* self, REFIID riid, OLECHAR** names, UINT count, LCID lcid, DISPID* ids) {
  HRESULT hr = S_OK;
  for (UINT n = 0; n < count; ++n) {
    ids[n] = DISPID_UNKNOWN;
    for (int i = 0; n == 0 && i < (int)(sizeof kNames / sizeof kNames[0]); ++i)
      if (sameName(names[0], kNames[i])) ids[0] = i + 1;
    if (ids[n] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

/* Positional argument i (0 = first parameter) of a call with `count` of them. */
static VARIANT* arg(DISPPARAMS* p, UINT i, UINT count) { return &p->rgvarg[count - 1 - i]; }

/* Works in two passes: convert the arguments to text while adding up their lengths, then fill one
   string of that size. Each length includes one separator, and the last is taken off again: "1",
   "22" and "3" count 2 + 3 + 2 = 7, and "1|22|3" needs 6. */
static HRESULT join(DISPPARAMS* p, VARIANT* result, UINT* argErr) {
  VARIANT text[3];
  size_t length = 0;
  HRESULT hr = S_OK;
  if (p->cArgs != 3 || p->cNamedArgs) return DISP_E_BADPARAMCOUNT;
  /* All three are set up before any conversion, so the clearing loop at the end can run over them
     even when a conversion stops early. */
  for (UINT i = 0; i < 3; ++i) VariantInit(&text[i]);
  for (UINT i = 0; i < 3 && SUCCEEDED(hr); ++i) {
    hr = VariantChangeType(&text[i], arg(p, i, 3), 0, VT_BSTR);
    /* The error index counts within rgvarg, which holds the arguments last first: parameter 0 of
       three sits at index 2. */
    if (FAILED(hr)) *argErr = 2 - i;
    else length += SysStringLen(text[i].bstrVal) + 1;
  }
  /* A caller that wants no result still gets conversion errors from the loop above. */
  if (SUCCEEDED(hr) && result) {
    BSTR joined = SysAllocStringLen(NULL, (UINT)length - 1);
    OLECHAR* at = joined;
    for (UINT i = 0; i < 3; ++i) {
      for (UINT k = 0; k < SysStringLen(text[i].bstrVal); ++k) *at++ = text[i].bstrVal[k];
      if (i < 2) *at++ = u'|';
    }
    VariantClear(result);
    result->vt = VT_BSTR;
    result->bstrVal = joined;
  }
  for (UINT i = 0; i < 3; ++i) VariantClear(&text[i]);
  return hr;
}

static HRESULT invoke(IDispatch* self, DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* p,
                      VARIANT* result, EXCEPINFO* exception, UINT* argErr) {
  Holder* h = (Holder*)self;
  /* Only the put bit is looked at; a property read and a method call take the same path. */
  int put = (flags & DISPATCH_PROPERTYPUT) != 0;
  VARIANT n;
  HRESULT hr;
  VariantInit(&n);
  switch (member) {
    case ID_VALUE:
      if (put) return VariantCopy(&h->value, &p->rgvarg[0]);
      return result ? VariantCopy(result, &h->value) : S_OK;
    case ID_AS:
      if (!put) {
        if (result) {
          VariantClear(result);
          result->vt = VT_I4;
          result->lVal = h->value.vt;
        }
        return S_OK;
      }
      hr = VariantChangeType(&n, &p->rgvarg[0], 0, VT_I4);
      /* Converts the stored value in place: with the text "17" stored, putting 3 (VT_I4) leaves
         the number 17. */
      return FAILED(hr) ? hr : VariantChangeType(&h->value, &h->value, 0, (VARTYPE)n.lVal);
    case ID_RAISE:
      if (p->cArgs != 2) return DISP_E_BADPARAMCOUNT;
      hr = VariantChangeType(&n, arg(p, 0, 2), 0, VT_I4);
      if (FAILED(hr)) return hr;
      /* The caller may pass no EXCEPINFO and still gets DISP_E_EXCEPTION. The strings stored here
         become the caller's to free. */
      if (exception) {
        exception->wCode = (WORD)n.lVal;
        exception->bstrSource = SysAllocString(u"VelmarC.Test.Holder");
        if (arg(p, 1, 2)->vt == VT_BSTR)
          exception->bstrDescription = SysAllocStringLen(arg(p, 1, 2)->bstrVal, SysStringLen(arg(p, 1, 2)->bstrVal));
      }
      return DISP_E_EXCEPTION;
    case ID_FAIL:
      /* Both arguments are read from lVal without conversion, so they have to arrive as 32-bit
         integers, and argErr must not be null. */
      if (p->cArgs != 2) return DISP_E_BADPARAMCOUNT;
      *argErr = (UINT)arg(p, 1, 2)->lVal;
      return (HRESULT)arg(p, 0, 2)->lVal;
    case ID_NOTHING:
      return S_OK;
    case ID_JOIN:
      return join(p, result, argErr);
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}

/* Filled by position, so the order must match the members of IDispatchVtbl. */
static const IDispatchVtbl kHolderVtbl = {queryInterface, addRef, release, getIDsOfNames, invoke};

static HRESULT factoryQuery(IClassFactory* self, REFIID iid, void** out) {
  *out = IsEqualGUID(iid, &IID_IUnknown) || IsEqualGUID(iid, &IID_IClassFactory) ? self : NULL;
  return *out ? S_OK : E_NOINTERFACE;
}
/* The factory is a static object that is never freed, so its counts are constants. */
static ULONG factoryAddRef(IClassFactory* self) { return 2; }
static ULONG factoryRelease(IClassFactory* self) { return 1; }
static HRESULT createInstance(IClassFactory* self, IUnknown* outer, REFIID iid, void** out) {
  Holder* h;
  HRESULT hr;
  if (outer) return CLASS_E_NOAGGREGATION;
  h = (Holder*)calloc(1, sizeof *h);
  if (!h) return E_OUTOFMEMORY;
  h->iface.lpVtbl = &kHolderVtbl;
  /* The first reference belongs to this function. The query adds one for the caller and the
     release below drops ours, so success ends at 1. A failed query ends at 0, which frees the
     object and restores liveObjects. */
  h->refs = 1;
  VariantInit(&h->value);
  ++liveObjects;
  hr = queryInterface(&h->iface, iid, out);
  release(&h->iface);
  return hr;
}
static HRESULT lockServer(IClassFactory* self, BOOL lock) { return S_OK; }

static const IClassFactoryVtbl kFactoryVtbl = {factoryQuery, factoryAddRef, factoryRelease, createInstance,
                                               lockServer};
static IClassFactory factory = {&kFactoryVtbl};

VC_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!IsEqualGUID(clsid, &kHolderClass)) return CLASS_E_CLASSNOTAVAILABLE;
  return factoryQuery(&factory, iid, out);
}

VC_EXPORT HRESULT DllRegisterServer(void) {
  return VcRegisterClass(&kHolderClass, u"VelmarC.Test.Holder", u"Test holder of one variant");
}

/* While a Holder lives, its method table points into this library, so unloading has to wait. */
VC_EXPORT HRESULT DllCanUnloadNow(void) { return liveObjects == 0 ? S_OK : S_FALSE; }
