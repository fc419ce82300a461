// The C functions of the automation interface that servers call (velmarc/com.h).
// They live in one object file, so that a program that uses any of them links, and
// exports, all of them. No exception leaves them: their callers are C.
#include <cstdlib>
#include <cstring>
#include <new>

#include <velmarc/com.h>

#include "platform/com/Registration.h"
#include "platform/com/VariantConversion.h"

namespace {

// A string's length in bytes sits in the 32-bit word before its first unit.
constexpr size_t kPrefix = sizeof(uint32_t);
// Well inside what the byte count can hold; longer strings are refused as the
// allocator would refuse them.
constexpr UINT kMaxLength = 1u << 30;

char* blockOf(BSTR s) { return reinterpret_cast<char*>(s) - kPrefix; }

void releaseObject(IUnknown* object) {
  if (object) object->lpVtbl->Release(object);
}

}  // namespace

extern "C" {

VC_EXPORT BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  if (length > kMaxLength) return nullptr;
  // The process-wide allocator: what a server makes, the runtime may free, and back.
  char* block = static_cast<char*>(std::malloc(kPrefix + (size_t(length) + 1) * sizeof(OLECHAR)));
  if (!block) return nullptr;
  const uint32_t bytes = length * uint32_t(sizeof(OLECHAR));
  std::memcpy(block, &bytes, kPrefix);
  BSTR s = reinterpret_cast<BSTR>(block + kPrefix);
  if (text) std::memcpy(s, text, size_t(length) * sizeof(OLECHAR));
  else std::memset(s, 0, size_t(length) * sizeof(OLECHAR));
  s[length] = 0;
  return s;
}

VC_EXPORT BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  size_t n = 0;
  while (text[n]) ++n;
  return n > kMaxLength ? nullptr : SysAllocStringLen(text, UINT(n));
}

VC_EXPORT void SysFreeString(BSTR text) {
  if (text) std::free(blockOf(text));
}

VC_EXPORT UINT SysStringLen(BSTR text) {
  if (!text) return 0;
  uint32_t bytes;
  std::memcpy(&bytes, blockOf(text), kPrefix);
  return bytes / sizeof(OLECHAR);
}

VC_EXPORT void VariantInit(VARIANT* v) {
  if (v) std::memset(v, 0, sizeof *v);
}

VC_EXPORT HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  if (v->vt & VT_ARRAY) return DISP_E_BADVARTYPE;  // never made by this device
  if (!(v->vt & VT_BYREF)) {
    if (v->vt == VT_BSTR) SysFreeString(v->bstrVal);
    else if (v->vt == VT_DISPATCH) releaseObject(reinterpret_cast<IUnknown*>(v->pdispVal));
    else if (v->vt == VT_UNKNOWN) releaseObject(v->punkVal);
  }
  VariantInit(v);
  return S_OK;
}

VC_EXPORT HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_INVALIDARG;
  if (dest == src) return S_OK;
  if (src->vt & VT_ARRAY) return DISP_E_BADVARTYPE;
  VARIANT copy = *src;
  if (src->vt == VT_BSTR && src->bstrVal) {
    copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
    if (!copy.bstrVal) return E_OUTOFMEMORY;
  } else if ((src->vt == VT_DISPATCH || src->vt == VT_UNKNOWN) && src->punkVal) {
    src->punkVal->lpVtbl->AddRef(src->punkVal);
  }
  VariantClear(dest);
  *dest = copy;
  return S_OK;
}

VC_EXPORT HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, WORD flags, VARTYPE vt) {
  if (!dest || !src) return E_INVALIDARG;
  VARIANT converted;
  VariantInit(&converted);
  HRESULT hr;
  try {
    hr = platform::com::convertVariant(*src, vt, &converted);
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  }
  if (FAILED(hr)) return hr;
  VariantClear(dest);  // src may be dest: it is no longer needed
  *dest = converted;
  return S_OK;
}

VC_EXPORT HRESULT VcRegisterClass(REFCLSID clsid, const OLECHAR* progId, const OLECHAR* description) {
  try {
    return platform::com::Registration::enterClass(clsid, progId, description);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // extern "C"
