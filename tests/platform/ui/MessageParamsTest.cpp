// Pointers carried in 32-bit message parameters: a token names its pointer only while
// it is registered, only as the type it was registered with, and writably only when
// the pointer is not const.
#include "platform/ui/MessageParams.h"

#include <gtest/gtest.h>

#include <set>

namespace platform::ui {
namespace {

TEST(MessageParams, ATokenNamesItsPointerOnlyWhileRegistered) {
  int value = 5;
  uint32_t kept;
  {
    PointerParam param(&value);
    kept = uint32_t(param.value());
    ASSERT_EQ(paramPointer<int>(kept), &value);
  }
  EXPECT_EQ(paramPointer<int>(kept), nullptr);
  // Later registrations take the freed slot with new tokens; the kept one stays dead.
  std::set<uint32_t> tokens{kept};
  for (int i = 0; i < 50; ++i) {
    int other = i;
    PointerParam param(&other);
    EXPECT_TRUE(tokens.insert(uint32_t(param.value())).second);
    EXPECT_EQ(paramPointer<int>(kept), nullptr);
    EXPECT_EQ(*paramPointer<int>(uint32_t(param.value())), i);
  }
}

TEST(MessageParams, WrongTypeReadOnlyAndOtherValuesGiveNull) {
  int value = 1;
  const char16_t text[] = u"abc";
  PointerParam writable(&value);
  PointerParam readOnly(text);
  uint32_t w = uint32_t(writable.value()), r = uint32_t(readOnly.value());
  EXPECT_EQ(paramPointer<long>(w), nullptr);
  EXPECT_EQ(paramPointer<const int>(w), &value);
  EXPECT_EQ(paramPointer<char16_t>(r), nullptr);
  size_t count = 0;
  EXPECT_EQ(paramPointer<const char16_t>(r, &count), text);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(paramText(r), u"abc");
  // Plain numbers and other kinds' handles (a window, a graphics object) are no tokens.
  for (uint32_t other : {0u, 1u, 12345u, 0x10000001u, 0x20000001u, 0xFFFFFFFFu, w ^ 0x00010000u}) {
    EXPECT_EQ(paramPointer<int>(other), nullptr) << std::hex << other;
    EXPECT_EQ(paramText(other), u"") << std::hex << other;
  }
}

}  // namespace
}  // namespace platform::ui
