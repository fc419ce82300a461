// vcnet300 in two headless vcshell processes on one loopback link of their own:
// one offers a service, the other discovers it, connects, and they exchange a
// value of every kind both ways. Also a runtime without infrared, and the box of a
// library that is not there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/netlib/LinkPort.h"
#include "tests/HostFile.h"

namespace {

namespace stdfs = std::filesystem;

using test_support::slurp;

// Runs vcshell through the shell on small fixture applets and compares their whole printed output,
// so a changed result, value or order of calls fails a test. The fixture gives each test a scratch
// directory with two device roots, a and b, and a free link port, and builds the command line. The
// exchange test reads the server through a pipe while the client runs to its end; the other two
// tests run one process and read its output from files.
std::string lines(std::initializer_list<const char*> l) {
  std::string out;
  for (const char* s : l) out += std::string(s) + "\n";
  return out;
}

class VcshellSockets : public testing::Test {
 protected:
  void SetUp() override {
    dir = stdfs::path(testing::TempDir()) /
          ("vcshell-sockets-" + std::to_string(getpid()) + "-" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    // A directory left by an earlier process with the same id would otherwise mix old output into
    // this run.
    stdfs::remove_all(dir);
    // The device id is derived from the root, so the two runtimes need different roots to be
    // different devices.
    stdfs::create_directories(dir / "a");
    stdfs::create_directories(dir / "b");
    port = nettest::freeLinkPort();
    ASSERT_NE(port, 0);
  }
  void TearDown() override { stdfs::remove_all(dir); }

  // The shell command of one headless run; its standard error goes to `err`.
  std::string command(const std::string& root, const std::string& fixture, const std::string& irda,
                      const std::string& err) {
    // The time limit turns a hung runtime into a failed exit status. Standard output is left open
    // here, so that a caller can read it through popen or append its own redirection.
    return "timeout 60 '" + std::string(VCSHELL) + "' --headless --root='" + (dir / root).string() + "' --irda=" + irda +
           " '" + NETLIB_FIXTURES + "/" + fixture + ".app' 2>'" + (dir / err).string() + "' </dev/null";
  }
  std::string loopback() const { return "loopback:" + std::to_string(port); }

  stdfs::path dir;
  uint16_t port = 0;
};

// The name and id bytes a device root gives a device.
std::string deviceOf(const std::string& root) {
  // The applet prints the id low byte first but the name high digit first: a hash of 0x12345678
  // gives VelmarC-12345678 with id0 120, id1 86, id2 52 and id3 18.
  uint32_t h = 2166136261u;
  for (unsigned char c : root) h = (h ^ c) * 16777619u;
  char text[128];
  std::snprintf(text, sizeof text, "name VelmarC-%08X\nid0 %u\nid1 %u\nid2 %u\nid3 %u\n", h, h & 255, h >> 8 & 255,
                h >> 16 & 255, h >> 24);
  return text;
}

TEST_F(VcshellSockets, TwoRuntimesFindEachOtherAndExchangeEveryKindOfValue) {
  FILE* server = popen(command("a", "server", loopback(), "server.err").c_str(), "r");
  ASSERT_TRUE(server);
  // The client starts once the service is there.
  std::string serverOut;
  char line[512];
  while (serverOut.find("socklisten") == std::string::npos && std::fgets(line, sizeof line, server)) serverOut += line;
  // This blocks until the client has ended. The server's output waits in the pipe meanwhile and is
  // then read to its end before pclose collects the exit status.
  int clientStatus = std::system((command("b", "client", loopback(), "client.err") + " >'" +
                                  (dir / "client.out").string() + "'").c_str());
  while (std::fgets(line, sizeof line, server)) serverOut += line;
  int serverStatus = pclose(server);
  EXPECT_EQ(clientStatus, 0) << slurp(dir / "client.err");
  EXPECT_EQ(serverStatus, 0) << slurp(dir / "server.err");

  EXPECT_EQ(serverOut, lines({"sockcreate 1", "sockbind 1", "socklisten 1", "sockaccept 1", "sockrecvint 1",
                              "int 123456789", "socksendint 1", "sockrecvbyte 1", "byte 44", "socksendbyte 1",
                              "sockrecvfloat 1", "float 2.5", "socksendfloat 1", "sockrecvwstr 1", "wstr Ωmega",
                              "socksendwstr 1", "sockrecvstr 1", "str naïve€", "socksendstr 1", "sockrecvbytes 1",
                              "b0 0", "b1 127", "b2 128", "b3 255", "socksendbytes 1", "sockrecvint 0", "sockclose 1",
                              "sockclose 1"}));
  // The device lines describe the server, so they are computed from root a. The hash covers the
  // path's exact spelling, hence the absolute and normalized form.
  EXPECT_EQ(slurp(dir / "client.out"),
            lines({"sockcreate 1", "sockdiscover 1"}) + deviceOf(stdfs::absolute(dir / "a").lexically_normal().string()) +
                lines({"sockconnect 1", "socksendint 1", "sockrecvint 1", "int 987654321", "socksendbyte 1",
                       "sockrecvbyte 1", "byte 171", "socksendfloat 1", "sockrecvfloat 1", "float -0.125",
                       "socksendwstr 1", "sockrecvwstr 1", "wstr Zoë€☃", "socksendstr 1", "sockrecvstr 1",
                       "str façade€", "socksendbytes 1", "sockrecvbytes 1", "b0 0", "b1 127", "b2 128", "b3 255",
                       "sockid19 1", "sockrecvint 0", "sockdiscover 0", "sockclose 1"}));
}

TEST_F(VcshellSockets, WithoutInfraredNoSocketIsMade) {
  int status = std::system((command("a", "noirda", "none", "err") + " >'" + (dir / "out").string() + "'").c_str());
  EXPECT_EQ(status, 0) << slurp(dir / "err");
  // The applet still ends normally: the failed call gives 0 and the handle it prints is -1.
  EXPECT_EQ(slurp(dir / "out"), lines({"sockcreate 0", "socket -1"}));
}

TEST_F(VcshellSockets, AMissingLibraryIsNamedInItsBoxAndTheAppletRunsOn) {
  int status = std::system((command("a", "missing", loopback(), "err") + " >'" + (dir / "out").string() + "'").c_str());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(slurp(dir / "out"), "runs\n");
  // The doubled backslash expects the two characters \n inside the message, which keeps the box on
  // one line of standard error. The headless run answers the box with OK by itself.
  EXPECT_EQ(slurp(dir / "err"),
            "msgbox \"Missing component\": This program requires nothere dynamic link library (DLL)\\nPlease place "
            "this dll in the same directory.\nmsgbox -> OK\n");
}

}  // namespace
