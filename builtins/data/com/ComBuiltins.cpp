/*
 * Lets applets drive automation objects through integer handles. comcreate puts an object in the
 * handle table, the property, id and invoke builtins look it up there, and comrelease takes it
 * out. Arguments for cominvoke are gathered beforehand by comaddarg in a list that outlives the
 * call. Failures reach the applet as result 0, and failed property writes and method calls also
 * show a message box.
 */
#include "builtins/data/com/ComBuiltins.h"

#include "builtins/Runtime.h"
#include "builtins/data/com/ComBuiltinState.h"
#include "builtins/data/com/ComErrorText.h"
#include "builtins/data/com/VariantValues.h"
#include "builtins/interaction/HostServices.h"
#include "platform/com/MemoryClassRegistry.h"
#include "platform/com/RegistryClassRegistry.h"
#include "platform/com/ShippedClasses.h"
#include "platform/registry/NewDeviceKeys.h"
#include "platform/ui/MessageBoxConstants.h"
#include "platform/ui/controls/MessageBox.h"

namespace builtins::data {

namespace {

using platform::com::ComLibrary;

// A new device has the shipped servers registered.
const platform::registry::NewDeviceKeys shippedServerKeys("automation servers 1",
                                                          platform::com::writeShippedClassKeys);

ComBuiltinState& stateOf(Call& call) { return call.runtime().state<ComBuiltinState>(); }

// Makes the library on first use unless one was already set. state.library is assigned last, so
// later calls return at once with the same library and class registry.
ComLibrary& libraryOf(Call& call) {
  ComBuiltinState& state = stateOf(call);
  if (!state.library) {
    // Without a device registry the classes last for the run, the shipped ones
    // registered first.
    Runtime& runtime = call.runtime();
    if (runtime.registry) state.ownClasses = std::make_unique<platform::com::RegistryClassRegistry>(*runtime.registry);
    else state.ownClasses = std::make_unique<platform::com::MemoryClassRegistry>();
    state.ownLibrary =
        std::make_unique<ComLibrary>(*state.ownClasses, runtime.files, platform::com::runtimeLibraryFolders());
    if (!runtime.registry) platform::com::enterShippedClasses(*state.ownClasses);
    state.library = state.ownLibrary.get();
  }
  return *state.library;
}

// The object an applet's int names; null for 0, a released or a made-up value.
IDispatch* objectOf(Call& call, unsigned arg) {
  // Handles are stored as signed ints and cast back here without loss: 0x80010001 is kept as
  // -2147418111 and becomes 0x80010001 again. The pointer returned is borrowed, with no reference
  // added.
  IDispatch** found = stateOf(call).objects.find(ComObjects::HandleType::fromValue(uint32_t(call.argInt(arg))));
  return found ? *found : nullptr;
}

// Cuts the argument at its first zero character, so "ab\0cd" gives "ab"; without one, find returns
// npos and the whole text stays. The result is a view, not a copy.
std::u16string_view textArg(Call& call, unsigned n) {
  std::u16string_view s = call.argString(n);
  return s.substr(0, s.find(u'\0'));
}

void showError(Call& call, std::u16string_view context, HRESULT status, UINT argErr, const EXCEPINFO& exception) {
  if (auto* host = call.runtime().host) host->consoleFlush();
  const std::u16string text = comErrorText(context, status, argErr, exception);
  platform::ui::controls::MessageBoxW(0, text.c_str(), u"COM ERROR", platform::ui::MB_ICONHAND | platform::ui::MB_OK);
}

// One dispatch call with an exception record, which it frees.
struct Dispatch {
  // The exception record starts zeroed and the result starts as an empty variant, so the
  // destructor is valid even if invoke never ran or left them untouched. Copying a Dispatch would
  // free the same strings twice.
  HRESULT status = S_OK;
  UINT argErr = 0;
  EXCEPINFO exception{};
  VARIANT result;

  Dispatch() { VariantInit(&result); }
  ~Dispatch() {
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    VariantClear(&result);
  }
  void invoke(IDispatch* object, DISPID member, LCID locale, WORD flags, DISPPARAMS& params, bool withException) {
    status = object->lpVtbl->Invoke(object, member, &IID_NULL, locale, flags, &params, &result,
                                    withException ? &exception : nullptr, &argErr);
    // A server may put off filling in the error strings until asked. Without an exception record
    // the pointer stays null, so this is skipped.
    if (status == DISP_E_EXCEPTION && exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
  }
};

void comcreate(Call& call) {
  ComLibrary& library = libraryOf(call);
  CLSID clsid;
  IUnknown* unknown = nullptr;
  IDispatch* object = nullptr;
  // The class id must parse before creation is tried; a failure of either gives 0 without a box.
  if (FAILED(library.clsidFromString(textArg(call, 0), &clsid)) ||
      FAILED(library.coCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                      reinterpret_cast<void**>(&unknown)))) {
    call.resultInt(0);
    return;
  }
  const HRESULT hr = unknown->lpVtbl->QueryInterface(unknown, &IID_IDispatch, reinterpret_cast<void**>(&object));
  // The IUnknown reference is dropped whether or not the query worked, since object holds a
  // reference of its own. That one passes to the handle table and lasts until comrelease.
  unknown->lpVtbl->Release(unknown);
  if (FAILED(hr) || !object) {
    call.resultInt(0);
    return;
  }
  ComObjects& objects = stateOf(call).objects;
  const auto handle = objects.insert(object);
  if (!handle || !call.store(uint32_t(call.argInt(1)), vm::Value::ofInt(int32_t(handle.value())))) {
    // Nothing to hold it by: the applet never sees it.
    objects.remove(handle);
    object->lpVtbl->Release(object);
    call.resultInt(0);
    return;
  }
  call.resultInt(1);
}

// The handle leaves the table before Release runs, so it is already dead while the object's own
// code executes. Releasing it a second time finds nothing and gives 0.
void comrelease(Call& call) {
  auto taken = stateOf(call).objects.remove(ComObjects::HandleType::fromValue(uint32_t(call.argInt(0))));
  if (taken) (*taken)->lpVtbl->Release(*taken);
  call.resultInt(taken ? 1 : 0);
}

void comsetprop(Call& call) {
  IDispatch* object = objectOf(call, 0);
  vm::Value value;
  std::optional<VARIANT> v;
  // The order matters: the applet's variable is loaded into value before propertyVariant converts
  // it.
  if (!object || !call.load(uint32_t(call.argInt(2)), value) || !(v = propertyVariant(value))) {
    call.resultInt(0);
    return;
  }
  // Automation requires the new value of a property put to be passed as a named argument with this
  // id.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&*v, &named, 1, 1};
  Dispatch d;
  d.invoke(object, call.argInt(1), LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYPUT, params, true);
  // The variant belongs to this function and is cleared on success and failure alike, before any
  // error box.
  VariantClear(&*v);
  if (FAILED(d.status)) {
    showError(call, u"Member", d.status, d.argErr, d.exception);
    call.resultInt(0);
    return;
  }
  call.resultInt(1);
}

void comgetprop(Call& call) {
  IDispatch* object = objectOf(call, 0);
  if (!object) {
    call.resultInt(0);
    return;
  }
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  Dispatch d;
  d.invoke(object, call.argInt(1), LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, none, false);
  bool stored = false;
  // Stricter than cominvoke: any status but S_OK, even another success code, gives 0, and stored
  // must also be true. No box is shown, so no exception record was requested.
  call.resultInt(d.status == S_OK && storeVariant(call, uint32_t(call.argInt(2)), d.result, &stored) && stored ? 1 : 0);
}

void comgetid(Call& call) {
  IDispatch* object = objectOf(call, 0);
  // GetIDsOfNames wants a writable, zero-terminated name, which a view does not promise, hence the
  // copy.
  std::u16string name(textArg(call, 1));
  OLECHAR* names[] = {name.data()};
  DISPID id = DISPID_UNKNOWN;
  const bool found =
      object && object->lpVtbl->GetIDsOfNames(object, &IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id) == S_OK;
  call.resultInt(found && call.store(uint32_t(call.argInt(2)), vm::Value::ofInt(id)) ? 1 : 0);
}

void cominvoke(Call& call) {
  IDispatch* object = objectOf(call, 0);
  if (!object) {
    call.resultInt(0);
    return;
  }
  PendingArguments& pending = stateOf(call).pending;
  // Automation reads this array from the last parameter to the first, so for f(a, b) the applet
  // must add b before a. The list is only lent: it stays pending, and the next cominvoke sends it
  // again unless comclearargs empties it.
  DISPPARAMS params{pending.data(), nullptr, pending.size(), 0};
  Dispatch d;
  d.invoke(object, call.argInt(1), LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, params, true);
  if (FAILED(d.status)) {
    showError(call, u"COMInvoke", d.status, d.argErr, d.exception);
    call.resultInt(0);
    return;
  }
  // stored is not looked at here, so the result rests on storeVariant's return value alone.
  bool stored = false;
  call.resultInt(storeVariant(call, uint32_t(call.argInt(2)), d.result, &stored) ? 1 : 0);
}

void comaddarg(Call& call) {
  // The pending list takes over what the variant owns, so it is not cleared here. A value that
  // yields no variant adds nothing.
  if (auto v = argumentVariant(call, call.argInt(0), uint32_t(call.argInt(1)))) stateOf(call).pending.append(*v);
}

void comclearargs(Call& call) {
  stateOf(call).pending.clear();
  call.resultInt(1);
}

// Works on the same library as comcreate, and makes it if this is the first call to need one.
void regserver(Call& call) { call.resultInt(libraryOf(call).registerServer(textArg(call, 0)) ? 1 : 0); }

}  // namespace

void addComBuiltins(BuiltinTable& table) {
  static constexpr struct {
    Slot slot;
    BuiltinFn fn;
  } kBuiltins[] = {
      {Slot::comcreate, comcreate},   {Slot::comrelease, comrelease}, {Slot::comsetprop, comsetprop},
      {Slot::comgetprop, comgetprop}, {Slot::comgetid, comgetid},     {Slot::cominvoke, cominvoke},
      {Slot::comaddarg, comaddarg},   {Slot::comclearargs, comclearargs}, {Slot::regserver, regserver},
  };
  for (const auto& b : kBuiltins) table.set(b.slot, b.fn);
}

}  // namespace builtins::data
