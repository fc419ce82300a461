// The worked example of docs/assembly.md (its ```vcasm block) assembles and prints
// what its `; expect:` lines say.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <iterator>
#include <sstream>
#include <string>

#include "applet/Loader.h"
#include "builtins/SlotList.h"
#include "tools/asm/Assembler.h"
#include "tools/run/ConsoleBuiltins.h"
#include "tools/run/HostText.h"
#include "vm/Machine.h"

namespace {

std::string exampleOf(const std::string& doc) {
  const std::string open = "```vcasm\n";
  size_t start = doc.find(open);
  if (start == std::string::npos) return "";
  start += open.size();
  size_t end = doc.find("```", start);
  return end == std::string::npos ? "" : doc.substr(start, end - start);
}

std::string expectedOutput(const std::string& source) {
  std::istringstream lines(source);
  std::string line, out;
  const std::string tag = "; expect: ";
  while (std::getline(lines, line))
    if (line.rfind(tag, 0) == 0) out += line.substr(tag.size()) + "\n";
  return out;
}

TEST(AssemblyDoc, WorkedExampleRunsAsDescribed) {
  std::ifstream in(std::string(VELMARC_SOURCE_DIR) + "/docs/assembly.md");
  std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string source = exampleOf(doc);
  ASSERT_FALSE(source.empty()) << "no ```vcasm block in docs/assembly.md";
  std::string expected = expectedOutput(source);
  ASSERT_FALSE(expected.empty());

  tools::AssembleResult assembled = tools::assemble(source, "assembly.md");
  for (const std::string& e : assembled.errors) ADD_FAILURE() << e;
  ASSERT_TRUE(assembled.ok());

  std::string output;
  tools::HostText text;
  tools::ConsoleBuiltins builtins([&](std::u16string_view s) { output += text.convert(s); });
  vm::Machine machine(&builtins, nullptr);
  EXPECT_TRUE(applet::loadAndRun(machine, assembled.bytes, u"\\example.app"));
  EXPECT_EQ(output + text.finish(), expected);
  EXPECT_EQ(machine.framePointer(), 0u);  // the function closed its frame
}

// The device file guide names builtins in backticks; each one is a builtin of the
// table (a name that is none, such as a renamed builtin, is a fault of the guide).
TEST(DeviceFilesDoc, NamesOnlyBuiltinsThereAre) {
  std::set<std::string> builtins;
#define VELMARC_DOC_BUILTIN(slot, name, ...) builtins.insert(#name);
#define VELMARC_DOC_EMPTY(...)
  VELMARC_BUILTIN_SLOTS(VELMARC_DOC_BUILTIN, VELMARC_DOC_EMPTY)
#undef VELMARC_DOC_BUILTIN
#undef VELMARC_DOC_EMPTY
  // The lower-case words in backticks that are not builtins: a folder, a script
  // command, the program, a host call.
  const std::set<std::string> others = {"temp", "file", "vcshell", "flock"};
  std::ifstream in(std::string(VELMARC_SOURCE_DIR) + "/docs/device-files.md");
  std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::regex word("`([a-z]+)`");
  for (std::sregex_iterator it(doc.begin(), doc.end(), word), end; it != end; ++it) {
    const std::string name = (*it)[1];
    EXPECT_TRUE(builtins.count(name) || others.count(name)) << "`" << name << "` is no builtin";
  }
}

}  // namespace
