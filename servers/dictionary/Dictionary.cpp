// VelmarC.Dictionary: items under text keys, in the order they were added.
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <unordered_map>

#include "servers/ServerKit.h"

namespace {

using serverkit::Invocation;
using serverkit::Member;
using serverkit::MemberKind;

// Exception codes (the description says the same in words).
enum : WORD { kKeyExists = 1, kNoSuchKey = 2, kNoSuchIndex = 3, kNotEmpty = 4 };

// Keeps the items in a vector in order of adding, and beside it an index from the folded key to
// the position there. Both must change together: each entry has one index entry, and the positions
// run from 0 without gaps. Calls arrive through the base's invoke, which checks the argument count
// before a handler runs, so handlers may rely on their required arguments being present.
class Dictionary : public serverkit::DispatchObject<Dictionary> {
 public:
  static constexpr CLSID kClassId = {0x6F1C2A40, 0x8E3B, 0x4D21, {0x9A, 0x57, 0x31, 0xC4, 0x0B, 0x7E, 0x52, 0xD1}};
  static constexpr const char16_t* kSource = u"VelmarC.Dictionary";

  static const std::vector<Member<Dictionary>>& members() {
    // A row's place is its member id, counted from 1: Add is 1, IgnoreCase is 9. A row put in the
    // middle would shift the ids callers may already hold, so new ones belong at the end.
    static const std::vector<Member<Dictionary>> table = {
        {u"Add", MemberKind::method, {u"key", u"item"}, &Dictionary::add},
        {u"Item", MemberKind::method, {u"key"}, &Dictionary::item},
        {u"SetItem", MemberKind::method, {u"key", u"item"}, &Dictionary::setItem},
        {u"Exists", MemberKind::method, {u"key"}, &Dictionary::exists},
        {u"Remove", MemberKind::method, {u"key"}, &Dictionary::remove},
        {u"RemoveAll", MemberKind::method, {}, &Dictionary::removeAll},
        {u"Key", MemberKind::method, {u"index"}, &Dictionary::key},
        {u"Count", MemberKind::readOnlyProperty, {}, &Dictionary::count},
        {u"IgnoreCase", MemberKind::property, {}, &Dictionary::ignoreCase},
    };
    return table;
  }

  // A VARIANT doesn't release what it holds when destroyed, so the items must be cleared
  // explicitly.
  ~Dictionary() { clear(); }

 private:
  // Copying an Entry copies the VARIANT's bits, not what it refers to; just one of the copies may
  // be cleared.
  struct Entry {
    std::u16string key;
    VARIANT item;
  };

  // The key as the index holds it: case-folded when case is ignored.
  std::u16string indexKey(const std::u16string& key) const {
    if (!ignoreCase_ || key.empty()) return key;
    // With full folding "Straße" becomes "strasse", 6 units to 7, and so meets "STRASSE". The
    // buffer of 18 is cut to the length returned.
    std::u16string folded(key.size() * 3, u'\0');  // folding may lengthen a text, at most threefold
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = u_strFoldCase(folded.data(), int32_t(folded.size()), key.data(), int32_t(key.size()),
                                    U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status)) return key;
    folded.resize(size_t(n));
    return folded;
  }
  Entry* find(const std::u16string& key) {
    auto it = index_.find(indexKey(key));
    return it == index_.end() ? nullptr : &entries_[it->second];
  }
  void clear() {
    for (Entry& e : entries_) VariantClear(&e.item);
    entries_.clear();
    index_.clear();
  }
  HRESULT append(const std::u16string& key, const VARIANT& item) {
    Entry e{key, {}};
    VariantInit(&e.item);
    // The copy comes before any change to the containers, so a failure here leaves the dictionary
    // as it was.
    if (HRESULT hr = VariantCopy(&e.item, &item); FAILED(hr)) return hr;
    // The size before the push is the new entry's position: with two entries present, the third
    // gets 2.
    index_[indexKey(key)] = entries_.size();
    entries_.push_back(e);
    return S_OK;
  }

  HRESULT add(Invocation& call) {
    std::u16string key;
    if (HRESULT hr = call.text(0, key); FAILED(hr)) return hr;
    if (find(key)) return call.raise(kKeyExists, u"key exists");
    return append(key, *call.arg(1));
  }
  HRESULT item(Invocation& call) {
    std::u16string key;
    if (HRESULT hr = call.text(0, key); FAILED(hr)) return hr;
    Entry* e = find(key);
    return e ? call.returnVariant(e->item) : call.raise(kNoSuchKey, u"no such key");
  }
  HRESULT setItem(Invocation& call) {
    std::u16string key;
    if (HRESULT hr = call.text(0, key); FAILED(hr)) return hr;
    // Replacing an item keeps its place in the order and the spelling of the key first added;
    // VariantCopy releases the old value.
    if (Entry* e = find(key)) return VariantCopy(&e->item, call.arg(1));
    return append(key, *call.arg(1));
  }
  HRESULT exists(Invocation& call) {
    std::u16string key;
    if (HRESULT hr = call.text(0, key); FAILED(hr)) return hr;
    return call.returnBool(find(key) != nullptr);
  }
  HRESULT remove(Invocation& call) {
    std::u16string key;
    if (HRESULT hr = call.text(0, key); FAILED(hr)) return hr;
    auto it = index_.find(indexKey(key));
    if (it == index_.end()) return call.raise(kNoSuchKey, u"no such key");
    // Kept in a local because the iterator is invalid once its index entry is erased, while the
    // loop below still needs the position.
    const size_t at = it->second;
    // Must precede the erase, which overwrites this slot with the bits of the entries behind it.
    VariantClear(&entries_[at].item);
    entries_.erase(entries_.begin() + ptrdiff_t(at));
    index_.erase(it);
    // Closes the gap: after removing position 1 of 0, 1, 2, the key at 2 moves to 1. This makes
    // removal linear in the number of entries.
    for (auto& [k, position] : index_)
      if (position > at) --position;
    return S_OK;
  }
  HRESULT removeAll(Invocation&) {
    clear();
    return S_OK;
  }
  HRESULT key(Invocation& call) {
    int32_t index;
    if (HRESULT hr = call.integer(0, index); FAILED(hr)) return hr;
    // The negative test comes first, since a cast to size_t would turn -1 into a huge value. The
    // key returned is the text as added, not its folded form.
    if (index < 0 || size_t(index) >= entries_.size()) return call.raise(kNoSuchIndex, u"index out of range");
    return call.returnText(entries_[size_t(index)].key);
  }
  HRESULT count(Invocation& call) { return call.returnInt(int32_t(entries_.size())); }
  HRESULT ignoreCase(Invocation& call) {
    // Get and put share this handler. Putting the value already set succeeds even with entries
    // present; a change needs an empty dictionary.
    if (!call.isPut()) return call.returnBool(ignoreCase_);
    bool on;
    if (HRESULT hr = call.boolean(0, on); FAILED(hr)) return hr;
    // Keys that differ only in case would meet in one index entry.
    if (on != ignoreCase_ && !entries_.empty())
      return call.raise(kNotEmpty, u"the comparison can change only while the dictionary is empty");
    ignoreCase_ = on;
    return S_OK;
  }

  // Owns the items; index_ holds positions, not pointers, so growth of the vector doesn't disturb
  // it.
  std::vector<Entry> entries_;
  std::unordered_map<std::u16string, size_t> index_;  // index key -> position in entries_
  bool ignoreCase_ = false;
};

}  // namespace

extern "C" {

VC_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  // Another class id than kClassId gets CLASS_E_CLASSNOTAVAILABLE and a null out.
  return serverkit::getClassObject<Dictionary>(clsid, iid, out);
}

VC_EXPORT HRESULT DllRegisterServer(void) {
  return VcRegisterClass(&Dictionary::kClassId, u"VelmarC.Dictionary", u"Dictionary of items under text keys");
}

VC_EXPORT HRESULT DllCanUnloadNow(void) { return serverkit::canUnloadNow(); }

}  // extern "C"
