// Copying values: how much of the payload each tag carries, and what stays of the
// destination's.
#include <gtest/gtest.h>

#include "vm/Value.h"

using vm::Value;

namespace {

constexpr uint64_t kOld = 0x1122334455667788;     // the destination's payload
constexpr uint64_t kSource = 0xAAAABBBBCCCCDDDD;  // the source's payload

Value withPayload(uint32_t type, uint64_t bits) {
  Value v;
  v.setType(type);
  v.setPayloadBits(bits);
  return v;
}

TEST(Value, CopyCarriesThePayloadItsTagUses) {
  const struct {
    uint32_t type;
    uint64_t carried;  // the bits of the payload that a copy takes
  } cases[] = {
      {vm::vtInt, 0xFFFFFFFF},  {vm::vtChar, 0xFFFF},  {vm::vtFloat, ~uint64_t(0)},
      {vm::vtString, 0},        {4, 0},                {vm::vtVoid, 0},
      {vm::vtAddr, 0xFFFFFFFF}, {vm::vtStackIndex, 0xFFFFFFFF},
      {vm::vtNone, 0},          {9, 0},                {0xFFFFFFFF, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const Value source = withPayload(c.type, kSource);
    uint64_t assigned = (kOld & ~c.carried) | (kSource & c.carried);

    Value copied = Value::ofFloat(0);
    copied.setPayloadBits(kOld);
    copied = source;
    EXPECT_EQ(copied.type(), c.type);
    EXPECT_EQ(copied.payloadBits(), assigned);

    Value moved = Value::ofFloat(0);
    moved.setPayloadBits(kOld);
    moved = withPayload(c.type, kSource);
    EXPECT_EQ(moved.payloadBits(), assigned);

    Value fresh(source);  // a new value starts from a zero payload
    EXPECT_EQ(fresh.payloadBits(), kSource & c.carried);
  }
}

TEST(Value, OnlyAStringHandsOverItsText) {
  Value text = Value::ofString(u"kept");
  Value hidden = Value::ofString(u"hidden");
  hidden.setType(vm::vtInt);
  text = hidden;  // an int: the old text stays
  EXPECT_EQ(text.type(), vm::vtInt);
  EXPECT_EQ(text.text(), u"kept");
  EXPECT_EQ(Value(hidden).text(), u"");
  text = Value::ofString(u"new");
  EXPECT_EQ(text.text(), u"new");
}

}  // namespace
