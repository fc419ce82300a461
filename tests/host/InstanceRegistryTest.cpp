#include "host/InstanceRegistry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

namespace {

std::string freshFolder(const char* name) {
  std::string dir = testing::TempDir() + "/registry-" + name + "-" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  return dir;
}

}  // namespace

// Two registries in one process stand for two processes: an instance never finds
// itself, so the second one is published from a child process.
TEST(InstanceRegistry, FindsAnotherInstanceByClassAndTitleAndRaisesIt) {
  std::string dir = freshFolder("find");
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  if (child == 0) {
    host::InstanceRegistry other(dir);
    std::atomic<bool> raised{false};
    other.publish(u"VELMARC_MAIN", u"VelmarCrt", [&] { raised = true; });
    other.setTitle(u"Notes");
    char b = 1;
    (void)!write(ready[1], &b, 1);
    (void)!read(done[0], &b, 1);
    _exit(raised ? 0 : 3);
  }
  char b;
  ASSERT_EQ(read(ready[0], &b, 1), 1);

  host::InstanceRegistry self(dir);
  self.publish(u"VELMARC_MAIN", u"Notes", [] {});
  EXPECT_EQ(self.find(u"VELMARC_MAIN", u"VelmarCrt"), 0);  // the other changed its title
  long id = self.find(u"VELMARC_MAIN", u"Notes");         // and this one's own title is not seen
  EXPECT_EQ(id, long(child));
  EXPECT_TRUE(self.raise(id));
  (void)!write(done[1], &b, 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);  // the child saw the raise

  // The child is gone: its entry is dropped and nothing is found.
  EXPECT_EQ(self.find(u"VELMARC_MAIN", u"Notes"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir + "/instances/" + std::to_string(child)));
}

TEST(InstanceRegistry, StaleAndJunkEntriesAreHarmless) {
  std::string dir = freshFolder("stale");
  host::InstanceRegistry self(dir);
  std::ofstream(dir + "/instances/999999999") << "velmarc-instance-gone\n";
  std::ofstream(dir + "/instances/not-a-pid") << "x\n";
  std::ofstream(dir + "/instances/12345678");  // empty
  EXPECT_EQ(self.find(u"VELMARC_MAIN", u"VelmarCrt"), 0);
  EXPECT_FALSE(self.raise(999999999));
}
