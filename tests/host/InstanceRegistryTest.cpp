#include "host/InstanceRegistry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace {

std::string freshFolder(const char* name) {
  std::string dir = testing::TempDir() + "/registry-" + name + "-" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  return dir;
}

// Starts `count` processes, each with its own registry on `dir`. Each runs
// `prepare`, waits until all are ready, then all run `contend` at once; the result
// is how many of them won (contend gave true). Winners stay alive until every
// process has decided, so that the others can see them.
int winnersAmong(int count, const std::string& dir, const std::function<void(host::InstanceRegistry&)>& prepare,
                 const std::function<bool(host::InstanceRegistry&)>& contend) {
  int ready[2], go[2], results[2], done[2];
  if (pipe(ready) != 0 || pipe(go) != 0 || pipe(results) != 0 || pipe(done) != 0) return -1;
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    pid_t child = fork();
    if (child == 0) {
      close(go[1]);
      close(done[1]);
      host::InstanceRegistry registry(dir);
      prepare(registry);
      char b = 1;
      (void)!write(ready[1], &b, 1);
      (void)!read(go[0], &b, 1);  // returns when the parent closes its end
      b = contend(registry) ? 'w' : 'l';
      (void)!write(results[1], &b, 1);
      (void)!read(done[0], &b, 1);
      _exit(0);
    }
    children.push_back(child);
  }
  char b;
  for (int i = 0; i < count; ++i) (void)!read(ready[0], &b, 1);
  close(go[1]);  // all at once
  int winners = 0;
  for (int i = 0; i < count; ++i) {
    if (read(results[0], &b, 1) == 1 && b == 'w') ++winners;
  }
  close(done[1]);
  for (pid_t child : children) waitpid(child, nullptr, 0);
  for (int fd : {ready[0], ready[1], go[0], results[0], results[1], done[0]}) close(fd);
  return winners;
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

// A launcher is listed before its window exists; a request to come forward in
// that time is answered once it has a window (publish).
TEST(InstanceRegistry, ARaiseBeforePublishIsAnsweredByPublish) {
  std::string dir = freshFolder("early");
  int ready[2], raised[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(raised), 0);
  pid_t child = fork();
  if (child == 0) {
    host::InstanceRegistry early(dir);
    if (early.publishUnlessFound(u"VELMARC_MAIN", u"VelmarCrt") != 0) _exit(2);
    char b = 1;
    (void)!write(ready[1], &b, 1);
    (void)!read(raised[0], &b, 1);
    bool answered = false;
    early.publish(u"VELMARC_MAIN", u"VelmarCrt", [&] { answered = true; });
    _exit(answered ? 0 : 3);
  }
  char b;
  ASSERT_EQ(read(ready[0], &b, 1), 1);
  host::InstanceRegistry self(dir);
  EXPECT_EQ(self.publishUnlessFound(u"VELMARC_MAIN", u"VelmarCrt"), long(child));
  EXPECT_TRUE(self.raise(child));
  (void)!write(raised[1], &b, 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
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

// Of instances that look and list (a launcher) or look and claim a title
// (claimtitle) at the same moment, exactly one goes on.
TEST(InstanceRegistry, OfSimultaneousClaimsExactlyOneWins) {
  struct Case {
    const char* what;
    std::function<void(host::InstanceRegistry&)> prepare;
    std::function<bool(host::InstanceRegistry&)> contend;
  } cases[] = {
      {"launchers", [](host::InstanceRegistry&) {},
       [](host::InstanceRegistry& r) { return r.publishUnlessFound(u"VELMARC_MAIN", u"VelmarCrt") == 0; }},
      {"claimtitle", [](host::InstanceRegistry& r) { r.publish(u"VELMARC_MAIN", u"VelmarCrt", [] {}); },
       [](host::InstanceRegistry& r) { return r.claimTitle(u"VELMARC_MAIN", u"Notes") == 0; }},
  };
  for (const Case& c : cases) {
    std::string dir = freshFolder(c.what);
    EXPECT_EQ(winnersAmong(15, dir, c.prepare, c.contend), 1) << c.what;
  }
}
