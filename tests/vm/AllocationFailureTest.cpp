// The machine when memory runs out: this program replaces the global allocator
// with one that fails every allocation of one chosen size.
#include <gtest/gtest.h>

// The compiler pairs the malloc inside operator new with the free inside operator
// delete and sees a mismatch where there is none.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <cstdlib>
#include <new>

#include "tests/vm/VmTestSupport.h"

namespace {
size_t failingSize = 0;  // 0: nothing fails
}  // namespace

void* operator new(size_t size) {
  if (failingSize != 0 && size == failingSize) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

TEST(AllocationFailure, CStringPushesNothingWhenItsTextCannotBeMade) {
  const std::u16string text(700, u'x');  // a size no other allocation of the run has
  vmtest::Rig rig;
  rig.strings = {text};
  failingSize = sizeof(vm::TextRecord) + (text.size() + 1) * sizeof(char16_t);
  bool result = rig.run("CInt 5; CString 0; Halt");
  failingSize = 0;
  EXPECT_FALSE(result);
  EXPECT_EQ(rig.stack(), "int 5");
  EXPECT_EQ(rig.messages.shown, (std::vector<std::string>{"Out of Memory !!!", "runtime error at 1 CString"}));
}

}  // namespace
