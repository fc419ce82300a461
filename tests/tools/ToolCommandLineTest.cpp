// vcasm and vcdis as a person runs them (and vcrun as tests do): --help, and every
// bad input ends with one line naming the file and the reason, and status 1 (no
// abort, no half file).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/HostFile.h"

namespace fs = std::filesystem;

namespace {

using test_support::slurp;

// The search goes on behind the inserted text, so a replacement that itself contains the searched
// word is not expanded again. The searched word must not be empty, because an empty one is found
// at every position and the loop would not end.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

// One run of a tool and what must come of it. DIR is filled in for both args and err, SRC for args
// only.
struct ToolCase {
  const char* tool;          // VCASM_PATH, VCDIS_PATH or VCRUN_PATH
  std::string args;          // DIR: the test's folder; SRC: a good source
  int status;
  std::string err;           // the whole of standard error
  std::string outStart;      // what standard output begins with
};

}  // namespace

TEST(ToolCommandLine, HelpBadInputAndUnwritableOutput) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const std::string dir = testing::TempDir() + "/tools-cli-" + std::to_string(getpid());
  fs::remove_all(dir);
  fs::create_directories(dir + "/folder");
  const std::string src = std::string(VELMARC_SOURCE_DIR) + "/tests/fixtures/calls.vcasm";
  // The reasons are taken from the C library, so the expected lines follow the wording of the
  // system the test runs on.
  const std::string noEntry = std::strerror(ENOENT), isFolder = std::strerror(EISDIR);
  // Files that are no assembly text, and one with many errors, one of them quoting a
  // control character.
  std::ofstream(dir + "/binary", std::ios::binary) << std::string("Halt\n\x7f" "ELF\0\x01", 10);
  // The byte E9 stands at offset 5, after the semicolon, the space and "caf", and the newline
  // behind it cannot continue a UTF-8 sequence.
  std::ofstream(dir + "/latin1.vcasm", std::ios::binary) << "; caf\xe9\nHalt\n";
  // C0 AF is a two-byte form of the slash, which UTF-8 forbids because one byte is enough.
  std::ofstream(dir + "/overlong.vcasm", std::ios::binary) << "\xc0\xafHalt\n";
  std::string manyErrors;
  {
    // The enclosing block closes the stream, so the file is complete before vcasm reads it.
    std::ofstream many(dir + "/many.vcasm", std::ios::binary);
    many << "\x1b[2JBell\n";
    manyErrors = "DIR/many.vcasm:1: unknown opcode \\x1B[2JBell\n";
    for (int i = 2; i <= 25; ++i) {
      many << "Bogus" << i << "\n";
      if (i <= 20) manyErrors += "DIR/many.vcasm:" + std::to_string(i) + ": unknown opcode Bogus" + std::to_string(i) + "\n";
    }
    manyErrors += "vcasm: ... 5 more errors\n";
  }
  // The order matters: one row writes good.app and the two after it read that file. In the first
  // row, offset 9 follows from five bytes for Halt and its newline, one for 7F and three for ELF.
  const ToolCase cases[] = {
      {VCASM_PATH, "-o DIR/o.app DIR/binary", 1, "vcasm: DIR/binary: not an assembly text (NUL byte at offset 9)\n", ""},
      {VCASM_PATH, "-o DIR/o.app DIR/latin1.vcasm", 1,
       "vcasm: DIR/latin1.vcasm: not an assembly text (invalid UTF-8 at offset 5)\n", ""},
      {VCASM_PATH, "-o DIR/o.app DIR/overlong.vcasm", 1,
       "vcasm: DIR/overlong.vcasm: not an assembly text (invalid UTF-8 at offset 0)\n", ""},
      {VCASM_PATH, "-o DIR/o.app DIR/many.vcasm", 1, manyErrors, ""},
      {VCASM_PATH, "--help", 0, "", "usage: vcasm [-o OUTPUT] SOURCE\n"},
      {VCDIS_PATH, "--help", 0, "", "usage: vcdis [-o OUTPUT] FILE\n"},
      {VCASM_PATH, "DIR/folder", 1, "vcasm: DIR/folder: cannot read: " + isFolder + "\n", ""},
      {VCDIS_PATH, "DIR/folder", 1, "vcdis: DIR/folder: cannot read: " + isFolder + "\n", ""},
      {VCASM_PATH, "DIR/none.vcasm", 1, "vcasm: DIR/none.vcasm: cannot open: " + noEntry + "\n", ""},
      {VCDIS_PATH, "DIR/none.app", 1, "vcdis: DIR/none.app: cannot open: " + noEntry + "\n", ""},
      {VCASM_PATH, "", 1, "vcasm: no input file (see vcasm --help)\n", ""},
      {VCASM_PATH, "SRC -o", 1, "vcasm: -o needs a file name (see vcasm --help)\n", ""},
      {VCDIS_PATH, "a.app b.app", 1, "vcdis: one input file only (a.app, then b.app) (see vcdis --help)\n", ""},
      {VCDIS_PATH, "--bogus", 1, "vcdis: unknown option --bogus (see vcdis --help)\n", ""},
      {VCASM_PATH, "-o DIR/no/x.app SRC", 1, "vcasm: DIR/no/x.app: cannot write: " + noEntry + "\n", ""},
      {VCASM_PATH, "-o DIR/good.app SRC", 0, "", ""},
      {VCDIS_PATH, "DIR/good.app", 0, "", "; applet listing"},
      {VCDIS_PATH, "-o DIR/folder DIR/good.app", 1, "vcdis: DIR/folder: cannot write: " + isFolder + "\n", ""},
      {VCRUN_PATH, "DIR/folder", 1, "vcrun: DIR/folder: cannot read: " + isFolder + "\n", ""},
  };
  for (const ToolCase& c : cases) {
    std::string args = replaced(replaced(c.args, "DIR", dir), "SRC", src);
    std::string cmd = std::string(c.tool) + " " + args + " >" + dir + "/out 2>" + dir + "/err";
    int status = std::system(cmd.c_str());
    // A tool killed by a signal either fails here or gives the shell's status above 128, so it
    // cannot pass as 0 or 1.
    ASSERT_TRUE(WIFEXITED(status)) << cmd;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << cmd;
    EXPECT_EQ(slurp(dir + "/err"), replaced(c.err, "DIR", dir)) << cmd;
    // Only the beginning is compared, so an empty outStart accepts any output.
    EXPECT_EQ(slurp(dir + "/out").substr(0, c.outStart.size()), c.outStart) << cmd;
  }
  EXPECT_FALSE(fs::exists(dir + "/no"));
  // The rows with bad sources all named this output, and none may leave it behind.
  EXPECT_FALSE(fs::exists(dir + "/o.app"));
  fs::remove_all(dir);
}
