/*
 * Starts other programs with this process's environment; runToEnd builds on spawnProgram and turns
 * the child's end into an exit status.
 */
#include "host/RuntimeProcess.h"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "host/ExitStatus.h"
#include "platform/text/Utf8.h"

extern char** environ;

namespace host {

std::string ownProgram() {
  std::error_code ec;
  // The kernel keeps this link to the running executable, so the result does not depend on argv[0]
  // or the working directory.
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

pid_t spawnProgram(const std::string& program, const std::vector<std::string>& args, SpawnLookup lookup) {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers reach into the strings of `all`, which must be complete first and outlive the
  // spawn call.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  const auto spawn = lookup == SpawnLookup::searchPath ? posix_spawnp : posix_spawn;
  return spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

int runToEnd(const std::string& program, const std::vector<std::string>& args) {
  const pid_t pid = spawnProgram(program, args);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return kExitCannotStart;
  return WIFEXITED(status) ? WEXITSTATUS(status) : kExitRuntimeError;
}

}  // namespace host
