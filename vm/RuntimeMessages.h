// Where the machine shows its messages ("runtime error at ...", "Attempt to ...",
// "Stack corruption in vmRet"). The host shows each in a modal box captioned
// "VelmarC Runtime" and returns when the user has closed it; tests record them.
#pragma once

#include <string_view>

namespace vm {

class RuntimeMessages {
 public:
  virtual ~RuntimeMessages() = default;
  virtual void show(std::u16string_view text) = 0;
};

}  // namespace vm
