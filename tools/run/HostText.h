// Console text on its way to standard output: UTF-16 chunks to UTF-8 with "\r\n"
// written as "\n", also when a chunk ends between the two.
#pragma once

#include <string>
#include <string_view>

namespace tools {

class HostText {
 public:
  std::string convert(std::u16string_view chunk);
  // Whatever is held back at the end (a lone trailing "\r").
  std::string finish();

 private:
  bool pendingReturn_ = false;
};

}  // namespace tools
