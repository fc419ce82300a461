// Tables of 32-bit handles: the values that applets and the layers above hold for
// objects of the device layer (windows, files and ports, graphics objects, message
// parameters, ...), never host pointers or descriptors.
//
// A value packs, from the low bits up, the slot number (slot index + 1), the slot's
// generation and a tag fixed for the kind:
//
//   | tag | generation | slot number |
//
// A removed object's slot comes back with the next generation, so the old value stays
// invalid; a value with another kind's tag never names an object of this kind. A kind
// without generation bits gives the same value again when its slot comes back, as the
// device does with file handles. The slot number is never 0 and never all ones, so no
// value is 0 ("none") or 0xFFFFFFFF (the device's INVALID_HANDLE_VALUE). The lowest
// free slot is taken first, which keeps the values of a kind with tag 0 small integers.
//
// Each kind is a type of its own, so the compiler tells a window handle from a file
// handle: a kind is a struct with a `static constexpr HandleLayout layout`.
//
// A table does no locking: its owner guards it with the lock that guards the objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <utility>
#include <vector>

namespace platform::handles {

struct HandleLayout {
  uint32_t indexBits;
  uint32_t generationBits;
  uint32_t tag = 0;
  // Most objects alive at once; 0: as many as the slot numbers allow.
  uint32_t capacity = 0;

  constexpr uint32_t tagShift() const { return indexBits + generationBits; }
  constexpr uint32_t indexMask() const { return (1u << indexBits) - 1; }
  constexpr uint32_t generationMask() const { return (1u << generationBits) - 1; }
  constexpr uint32_t maxSlots() const { return indexMask() - 1; }  // all ones is never a slot number
  constexpr uint32_t slots() const { return capacity ? capacity : maxSlots(); }
  constexpr bool valid() const {
    return indexBits >= 2 && indexBits < 32 && tagShift() <= 32 && capacity <= maxSlots() &&
           (tagShift() == 32 ? tag == 0 : tag < (1u << (32 - tagShift())));
  }
};

// A value of one kind. The zero value is "none".
template <class Kind>
class Handle {
 public:
  constexpr Handle() = default;
  // The device gives handles as plain 32-bit values; this is where they take a kind.
  static constexpr Handle fromValue(uint32_t value) {
    Handle h;
    h.value_ = value;
    return h;
  }
  constexpr uint32_t value() const { return value_; }
  constexpr explicit operator bool() const { return value_ != 0; }
  friend constexpr bool operator==(Handle, Handle) = default;

 private:
  uint32_t value_ = 0;
};

template <class T, class Kind>
class HandleTable {
  static constexpr HandleLayout kLayout = Kind::layout;
  static_assert(kLayout.valid(), "the slot number, generation and tag must fit 32 bits");

 public:
  using HandleType = Handle<Kind>;

  // Enters an object; the none handle when every slot is taken.
  HandleType insert(T object) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.top();
      free_.pop();
    } else {
      if (slots_.size() >= kLayout.slots()) return {};
      index = uint32_t(slots_.size());
      slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.object.emplace(std::move(object));
    ++live_;
    return HandleType::fromValue(encode(index, slot.generation));
  }

  // The object a handle names, or null for a stale value, another kind's value or
  // one that was never given out. The pointer is good until the next insert; keep
  // objects behind pointers in the table where they must stay put.
  T* find(HandleType handle) {
    Slot* slot = slotOf(handle);
    return slot ? &*slot->object : nullptr;
  }
  const T* find(HandleType handle) const { return const_cast<HandleTable*>(this)->find(handle); }
  bool contains(HandleType handle) const { return find(handle) != nullptr; }

  // Takes the object out (nothing for a wrong handle); the handle is stale from now on.
  std::optional<T> remove(HandleType handle) {
    Slot* slot = slotOf(handle);
    if (!slot) return std::nullopt;
    std::optional<T> object = std::move(slot->object);
    slot->object.reset();
    slot->generation = (slot->generation + 1) & kLayout.generationMask();
    free_.push(uint32_t(slot - slots_.data()));
    --live_;
    return object;
  }

  // Removes everything; every handle given out so far is stale.
  void clear() {
    forEach([this](HandleType handle, T&) { remove(handle); });
  }

  size_t size() const { return live_; }

  // Calls f(handle, object) for every object, in slot order. f may remove the object
  // it is given, nothing else; collect the handles first for more.
  template <class F>
  void forEach(F&& f) {
    each(*this, f);
  }
  template <class F>
  void forEach(F&& f) const {
    each(*this, f);
  }

 private:
  struct Slot {
    uint32_t generation = 0;
    std::optional<T> object;
  };

  template <class Self, class F>
  static void each(Self& self, F& f) {
    for (size_t i = 0; i < self.slots_.size(); ++i) {
      auto& slot = self.slots_[i];
      if (slot.object) f(HandleType::fromValue(encode(uint32_t(i), slot.generation)), *slot.object);
    }
  }

  static constexpr uint32_t encode(uint32_t index, uint32_t generation) {
    uint32_t tag = kLayout.tagShift() == 32 ? 0 : kLayout.tag << kLayout.tagShift();
    return tag | (generation << kLayout.indexBits) | (index + 1);
  }

  Slot* slotOf(HandleType handle) {
    uint32_t value = handle.value();
    uint32_t tag = kLayout.tagShift() == 32 ? 0 : value >> kLayout.tagShift();
    uint32_t number = value & kLayout.indexMask();
    uint32_t generation = (value >> kLayout.indexBits) & kLayout.generationMask();
    if (tag != kLayout.tag || number == 0 || number > slots_.size()) return nullptr;
    Slot& slot = slots_[number - 1];
    if (!slot.object || slot.generation != generation) return nullptr;
    return &slot;
  }

  std::vector<Slot> slots_;
  std::priority_queue<uint32_t, std::vector<uint32_t>, std::greater<>> free_;  // lowest first
  size_t live_ = 0;
};

}  // namespace platform::handles
