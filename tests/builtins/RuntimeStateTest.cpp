// Family state behind the runtime: one object per family type and runtime, made on
// first use and destroyed with the runtime.
#include <gtest/gtest.h>

#include "builtins/Runtime.h"

namespace {

int destroyed = 0;
struct Counter {
  int value = 0;
};
struct Tracked {
  ~Tracked() { ++destroyed; }
  int value = 7;
};

TEST(RuntimeState, EachFamilyTypeHasItsOwnObjectPerRuntime) {
  destroyed = 0;
  {
    builtins::Runtime a, b;
    a.state<Counter>().value = 5;
    EXPECT_EQ(&a.state<Counter>(), &a.state<Counter>());
    EXPECT_EQ(a.state<Counter>().value, 5);
    EXPECT_EQ(b.state<Counter>().value, 0);  // another runtime, another object
    EXPECT_EQ(a.state<Tracked>().value, 7);  // another type, made when first asked for
    EXPECT_EQ(a.state<Counter>().value, 5);
  }
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
