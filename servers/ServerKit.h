// What the shipped servers share, written against the public automation header
// alone, as any server author could: a dispatch object over a table of members
// (named and positional arguments, argument coercion, exceptions), a class factory,
// and the counts behind DllCanUnloadNow. Build servers with hidden visibility, so
// that each library keeps its own counts and exports only its three functions.
#pragma once

#include <velmarc/com.h>

#include <atomic>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace serverkit {

// Objects alive and factory locks of this library.
inline std::atomic<long> liveObjects{0};
inline std::atomic<long> serverLocks{0};

inline HRESULT canUnloadNow() { return liveObjects == 0 && serverLocks == 0 ? S_OK : S_FALSE; }

inline bool sameName(std::u16string_view a, std::u16string_view b) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

inline std::u16string_view textOf(BSTR s) { return s ? std::u16string_view(s, SysStringLen(s)) : std::u16string_view(); }

// One call of a member: its arguments by parameter position, its result and its
// exception record.
class Invocation {
 public:
  Invocation(DISPPARAMS* params, std::vector<int> slots, bool put, VARIANT* result, EXCEPINFO* exception,
             UINT* argErr, const char16_t* source)
      : params_(params), slots_(std::move(slots)), put_(put), result_(result), exception_(exception),
        argErr_(argErr), source_(source) {}

  // A property put (the value is argument 0) rather than a get or a call.
  bool isPut() const { return put_; }
  // Parameter i's argument; null when the caller left it out.
  const VARIANT* arg(size_t i) const {
    if (i >= slots_.size() || slots_[i] < 0) return nullptr;
    const VARIANT* v = &params_->rgvarg[slots_[i]];
    return v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal ? v->pvarVal : v;
  }

  // Parameter i converted to a type; on failure the status to return, with the
  // argument's index noted for the caller.
  HRESULT text(size_t i, std::u16string& out) {
    VARIANT v;
    HRESULT hr = convert(i, VT_BSTR, v);
    if (SUCCEEDED(hr)) out.assign(textOf(v.bstrVal));
    VariantClear(&v);
    return hr;
  }
  HRESULT integer(size_t i, int32_t& out) {
    VARIANT v;
    HRESULT hr = convert(i, VT_I4, v);
    if (SUCCEEDED(hr)) out = v.lVal;
    return hr;
  }
  HRESULT boolean(size_t i, bool& out) {
    VARIANT v;
    HRESULT hr = convert(i, VT_BOOL, v);
    if (SUCCEEDED(hr)) out = v.boolVal != 0;
    return hr;
  }

  HRESULT returnVariant(const VARIANT& v) { return result_ ? VariantCopy(result_, &v) : S_OK; }
  HRESULT returnInt(int32_t i) {
    if (result_) {
      VariantClear(result_);
      result_->vt = VT_I4;
      result_->lVal = i;
    }
    return S_OK;
  }
  HRESULT returnBool(bool b) {
    if (result_) {
      VariantClear(result_);
      result_->vt = VT_BOOL;
      result_->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return S_OK;
  }
  HRESULT returnText(std::u16string_view s) {
    if (!result_) return S_OK;
    BSTR b = SysAllocStringLen(s.data(), UINT(s.size()));
    if (!b) return E_OUTOFMEMORY;
    VariantClear(result_);
    result_->vt = VT_BSTR;
    result_->bstrVal = b;
    return S_OK;
  }

  // Ends the call with an exception: code and description reach the caller.
  HRESULT raise(WORD code, std::u16string_view description) {
    if (exception_) {
      exception_->wCode = code;
      exception_->bstrSource = SysAllocString(source_);
      exception_->bstrDescription = SysAllocStringLen(description.data(), UINT(description.size()));
    }
    return DISP_E_EXCEPTION;
  }

 private:
  HRESULT convert(size_t i, VARTYPE vt, VARIANT& out) {
    VariantInit(&out);
    const VARIANT* v = arg(i);
    if (!v) return DISP_E_PARAMNOTOPTIONAL;
    HRESULT hr = VariantChangeType(&out, v, 0, vt);
    if (FAILED(hr) && argErr_) *argErr_ = UINT(slots_[i]);
    return hr;
  }

  DISPPARAMS* params_;
  std::vector<int> slots_;  // parameter -> index in rgvarg, -1 when not given
  bool put_;
  VARIANT* result_;
  EXCEPINFO* exception_;
  UINT* argErr_;
  const char16_t* source_;
};

enum class MemberKind { method, property, readOnlyProperty };

template <class T>
struct Member {
  const char16_t* name;
  MemberKind kind;
  std::vector<const char16_t*> params;  // every parameter is required
  HRESULT (T::*handler)(Invocation&);
};

// A dispatch object. T derives from DispatchObject<T> and gives
//   static const std::vector<Member<T>>& members();   member ids are 1, 2, ... in order
//   static constexpr const char16_t* kSource;         the exceptions' source
template <class T>
class DispatchObject {
 public:
  DispatchObject() : iface_{&kVtbl} { ++liveObjects; }
  ~DispatchObject() { --liveObjects; }
  DispatchObject(const DispatchObject&) = delete;
  DispatchObject& operator=(const DispatchObject&) = delete;

  IDispatch* dispatch() { return &iface_; }

 private:
  // The interface is the first member, so its address is the object's.
  static T* self(IDispatch* d) { return static_cast<T*>(reinterpret_cast<DispatchObject*>(d)); }

  static HRESULT queryInterface(IDispatch* d, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_IDispatch)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    addRef(d);
    *out = d;
    return S_OK;
  }
  static ULONG addRef(IDispatch* d) { return ++self(d)->refs_; }
  static ULONG release(IDispatch* d) {
    const ULONG left = --self(d)->refs_;
    if (left == 0) delete self(d);  // T's own destructor: T is the most derived type
    return left;
  }

  static HRESULT getIDsOfNames(IDispatch*, REFIID, OLECHAR** names, UINT count, LCID, DISPID* ids) {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    const auto& members = T::members();
    const Member<T>* member = nullptr;
    for (size_t m = 0; m < members.size(); ++m)
      if (names[0] && sameName(names[0], members[m].name)) {
        member = &members[m];
        ids[0] = DISPID(m + 1);
      }
    HRESULT hr = S_OK;
    if (!member) {
      ids[0] = DISPID_UNKNOWN;
      hr = DISP_E_UNKNOWNNAME;
    }
    for (UINT n = 1; n < count; ++n) {
      ids[n] = DISPID_UNKNOWN;
      for (size_t p = 0; member && p < member->params.size(); ++p)
        if (names[n] && sameName(names[n], member->params[p])) ids[n] = DISPID(p);
      if (ids[n] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }

  static HRESULT invoke(IDispatch* d, DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argErr) {
    const auto& members = T::members();
    if (id < 1 || size_t(id) > members.size()) return DISP_E_MEMBERNOTFOUND;
    const Member<T>& member = members[size_t(id) - 1];
    DISPPARAMS empty{nullptr, nullptr, 0, 0};
    if (!params) params = &empty;
    if (params->cArgs && !params->rgvarg) return E_INVALIDARG;
    if (params->cNamedArgs > params->cArgs || (params->cNamedArgs && !params->rgdispidNamedArgs))
      return E_INVALIDARG;
    std::vector<int> slots;
    const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    if (put) {
      if (member.kind != MemberKind::property) return DISP_E_MEMBERNOTFOUND;
      if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
      slots = {0};
    } else {
      if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
      if (HRESULT hr = place(member, *params, slots, argErr); FAILED(hr)) return hr;
    }
    Invocation call(params, std::move(slots), put, result, exception, argErr, T::kSource);
    try {
      return (self(d)->*member.handler)(call);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }

  // Which argument fills which parameter: the named ones by id, the positional
  // ones (last parameter first in rgvarg) from the first parameter on.
  static HRESULT place(const Member<T>& member, const DISPPARAMS& params, std::vector<int>& slots, UINT* argErr) {
    const size_t count = member.kind == MemberKind::method ? member.params.size() : 0;
    slots.assign(count, -1);
    if (params.cNamedArgs && member.kind != MemberKind::method) return DISP_E_NONAMEDARGS;
    for (UINT j = 0; j < params.cNamedArgs; ++j) {
      const DISPID p = params.rgdispidNamedArgs[j];
      if (p < 0 || size_t(p) >= count || slots[size_t(p)] >= 0) {
        if (argErr) *argErr = j;
        return DISP_E_PARAMNOTFOUND;
      }
      slots[size_t(p)] = int(j);
    }
    const UINT positional = params.cArgs - params.cNamedArgs;
    if (positional > count) return DISP_E_BADPARAMCOUNT;
    for (UINT k = 0; k < positional; ++k) {
      if (slots[k] >= 0) return DISP_E_BADPARAMCOUNT;  // also given by name
      slots[k] = int(params.cArgs - 1 - k);
    }
    for (int s : slots)
      if (s < 0) return params.cNamedArgs ? DISP_E_PARAMNOTOPTIONAL : DISP_E_BADPARAMCOUNT;
    return S_OK;
  }

  static constexpr IDispatchVtbl kVtbl = {queryInterface, addRef, release, getIDsOfNames, invoke};

  IDispatch iface_;
  std::atomic<ULONG> refs_{1};
};

// The class factory of T: DllGetClassObject's answer for T's class id.
template <class T>
HRESULT getClassObject(REFCLSID clsid, REFIID iid, void** out) {
  struct Factory {
    static HRESULT queryInterface(IClassFactory* f, REFIID iid, void** out) {
      if (!out) return E_POINTER;
      if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_IClassFactory)) {
        *out = nullptr;
        return E_NOINTERFACE;
      }
      *out = f;
      return S_OK;
    }
    // The factory is static: counting its references would gain nothing.
    static ULONG addRef(IClassFactory*) { return 2; }
    static ULONG release(IClassFactory*) { return 1; }
    static HRESULT createInstance(IClassFactory*, IUnknown* outer, REFIID iid, void** out) {
      if (!out) return E_POINTER;
      *out = nullptr;
      if (outer) return CLASS_E_NOAGGREGATION;
      T* object = new (std::nothrow) T();
      if (!object) return E_OUTOFMEMORY;
      IDispatch* d = object->dispatch();
      const HRESULT hr = d->lpVtbl->QueryInterface(d, iid, out);
      d->lpVtbl->Release(d);
      return hr;
    }
    static HRESULT lockServer(IClassFactory*, BOOL lock) {
      serverLocks += lock ? 1 : -1;
      return S_OK;
    }
  };
  static const IClassFactoryVtbl vtbl = {Factory::queryInterface, Factory::addRef, Factory::release,
                                         Factory::createInstance, Factory::lockServer};
  static IClassFactory factory = {&vtbl};
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!clsid || !IsEqualGUID(clsid, &T::kClassId)) return CLASS_E_CLASSNOTAVAILABLE;
  return Factory::queryInterface(&factory, iid, out);
}

}  // namespace serverkit
