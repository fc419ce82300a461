// The builtin section of the reference says, for every builtin, whether the table
// that vcshell runs with provides it, and what a call of one it lacks does.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "builtins/BuiltinTable.h"
#include "builtins/StandardBuiltins.h"
#include "builtins/TableDispatch.h"
#include "tools/reference/Reference.h"

namespace {

struct BuiltinRow {
  unsigned slot;
  std::string name;  // "(empty)" for an empty slot
  std::string here;  // the last cell
};

std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line.substr(1));
  std::string c;
  while (std::getline(in, c, '|')) out.push_back(c.substr(1, c.size() - 2));
  return out;
}

// The rows of the builtin table: the lines of the "## Builtins" section up to its
// next heading that begin with a slot number.
std::vector<BuiltinRow> builtinRows(const std::string& doc) {
  std::vector<BuiltinRow> rows;
  size_t start = doc.find("\n## Builtins\n");
  size_t end = doc.find("\n### ", start);
  std::istringstream lines(doc.substr(start, end - start));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.size() < 3 || line[0] != '|' || !isdigit(static_cast<unsigned char>(line[2]))) continue;
    std::vector<std::string> c = cells(line);
    std::string name = c[1];
    if (name.front() == '`') name = name.substr(1, name.size() - 2);
    rows.push_back({unsigned(std::stoul(c[0])), name, c.back()});
  }
  return rows;
}

TEST(Reference, MarksWhatTheRuntimeProvidesAndCountsIt) {
  builtins::BuiltinTable table;
  builtins::addStandardBuiltins(table);
  const std::string doc = tools::referenceMarkdown();
  const std::vector<BuiltinRow> rows = builtinRows(doc);
  ASSERT_EQ(rows.size(), table.size());
  unsigned named = 0, provided = 0, lacking = 0;
  for (unsigned n = 0; n < rows.size(); ++n) {
    const builtins::BuiltinSlot* s = table.slot(n);
    EXPECT_EQ(rows[n].slot, n);
    if (!s->name[0]) {
      EXPECT_EQ(rows[n].name, "(empty)");
      EXPECT_EQ(rows[n].here, "-");
      continue;
    }
    ++named;
    EXPECT_EQ(rows[n].name, s->name);
    EXPECT_EQ(rows[n].here, s->fn ? "yes" : "not yet") << s->name;
    (s->fn ? provided : lacking)++;
  }
  // Every named builtin may be provided by now; none provided would say nothing.
  EXPECT_GT(provided, 0u);
  EXPECT_EQ(provided + lacking, named);
  EXPECT_NE(doc.find("**" + std::to_string(provided) + " of the " + std::to_string(named) +
                     " builtins are available in this runtime**"),
            std::string::npos);
}

TEST(Reference, QuotesTheMessageOfABuiltinNotBuiltYet) {
  // A table without the families: the first named slot is one not built.
  builtins::BuiltinTable table;
  unsigned slot = 0;
  while (slot < table.size() && (!table.slot(slot)->name[0] || table.slot(slot)->fn)) ++slot;
  ASSERT_LT(slot, table.size());
  const std::u16string wide = builtins::TableDispatch::missingText(table, slot);
  std::string text(wide.begin(), wide.end());
  const std::string name = table.slot(slot)->name, number = std::to_string(slot);
  text.replace(text.find(name), name.size(), "NAME");
  text.replace(text.find(number), number.size(), "N");
  // The quoted message may be wrapped across lines.
  std::string doc = tools::referenceMarkdown();
  for (char& c : doc)
    if (c == '\n') c = ' ';
  EXPECT_NE(doc.find("\"" + text + "\""), std::string::npos) << text;
}

}  // namespace
