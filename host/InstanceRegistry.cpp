/*
 * Lets the processes of one device find each other by class and title. listSelf() binds a socket,
 * writes its name into an entry file named after the process id and starts a thread in serve(),
 * which answers one request line per connection. find() walks the entries and sends "query" to the
 * other processes through ask(); raise() sends "raise" the same way. mutex_ guards the title and
 * callback shared between callers and that thread, while the file lock keeps publishUnlessFound()
 * and claimTitle() of different processes from interleaving.
 */
#include "host/InstanceRegistry.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <utility>

#include "platform/text/Utf8.h"

namespace host {
namespace {

// Sockets live in the abstract namespace (no file to leave behind, no length limit
// of the root path); the entry file in the system folder holds the name.
bool makeAddress(const std::string& name, sockaddr_un& addr, socklen_t& len) {
  // The zeroed first byte of sun_path marks the abstract name, so the name starts at index 1 and
  // may fill the array less one byte.
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (name.size() + 1 > sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path + 1, name.data(), name.size());
  // In an abstract address every byte within the length counts, so bind and connect must both stop
  // at the name's last character.
  len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  return true;
}

// One second bounds each single read or send, so a silent peer cannot hold serve() or find()
// forever.
void setTimeouts(int fd) {
  timeval tv{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

std::string readLine(int fd) {
  std::string line;
  char c;
  while (line.size() < 4096 && ::read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

void writeAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    // MSG_NOSIGNAL turns a vanished peer into an error return here instead of a SIGPIPE that would
    // end the process.
    ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += size_t(n);
  }
}

}  // namespace

// The lock of all instances of one device, held while it lives. Without a lock
// file (a system folder that cannot be written) instances go on unlocked.
class InstanceRegistry::Lock {
 public:
  explicit Lock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~Lock() {
    if (fd_ >= 0) ::close(fd_);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  int fd_;
};

InstanceRegistry::InstanceRegistry(std::string systemFolder) : folder_(std::move(systemFolder) + "/instances") {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
}

InstanceRegistry::~InstanceRegistry() {
  if (thread_.joinable()) {
    // The byte makes poll() in serve() return; the join comes before the closes below because the
    // thread still uses these descriptors.
    char b = 0;
    (void)!::write(stopPipe_[1], &b, 1);
    thread_.join();
  }
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    std::error_code ec;
    std::filesystem::remove(entryPath(long(getpid())), ec);
  }
  for (int fd : stopPipe_)
    if (fd >= 0) ::close(fd);
}

std::string InstanceRegistry::entryPath(long id) const { return folder_ + "/" + std::to_string(id); }

bool InstanceRegistry::publish(std::u16string className, std::u16string title, std::function<void()> onRaise) {
  bool listed = listenFd_ >= 0 || listSelf(std::move(className), std::move(title));
  std::function<void()> raiseNow;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    onRaise_ = std::move(onRaise);
    // Taken under the mutex but run after its release, so the callback may call setTitle() without
    // deadlock; the exchange makes a waiting request run once.
    if (std::exchange(raisePending_, false)) raiseNow = onRaise_;
  }
  if (raiseNow) raiseNow();
  return listed;
}

bool InstanceRegistry::listSelf(std::u16string className, std::u16string title) {
  // Written before thread_ starts, so serve() reads className_ without the mutex.
  className_ = std::move(className);
  title_ = std::move(title);

  std::random_device rd;
  socketName_ = "velmarc-instance-" + std::to_string(getpid()) + "-" + std::to_string(rd());
  sockaddr_un addr;
  socklen_t len;
  if (!makeAddress(socketName_, addr, len)) return false;
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return false;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(listenFd_, 8) != 0 ||
      ::pipe2(stopPipe_, O_CLOEXEC) != 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  {
    std::string tmp = entryPath(long(getpid())) + ".new";
    // Written aside and renamed, so ask() reads a complete name or finds no entry; find() skips
    // the ".new" file because its name is not all digits.
    std::ofstream(tmp) << socketName_ << "\n";
    std::error_code ec;
    std::filesystem::rename(tmp, entryPath(long(getpid())), ec);
  }
  thread_ = std::thread([this] { serve(); });
  return true;
}

long InstanceRegistry::publishUnlessFound(std::u16string className, std::u16string title) {
  // Held until return, over both find() and listSelf(). Other instances can still answer
  // meanwhile, since serve() takes only mutex_.
  Lock lock(folder_ + ".lock");
  if (long other = find(className, title)) return other;
  listSelf(std::move(className), std::move(title));
  return 0;
}

void InstanceRegistry::withdraw() {
  std::error_code ec;
  std::filesystem::remove(entryPath(long(getpid())), ec);
}

void InstanceRegistry::setTitle(std::u16string title) {
  std::lock_guard<std::mutex> guard(mutex_);
  title_ = std::move(title);
}

long InstanceRegistry::claimTitle(std::u16string_view className, std::u16string title) {
  Lock lock(folder_ + ".lock");
  if (long other = find(className, title)) return other;
  setTitle(std::move(title));
  return 0;
}

void InstanceRegistry::serve() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    setTimeouts(fd);
    std::string request = readLine(fd);
    if (request == "query") {
      std::u16string title;
      {
        std::lock_guard<std::mutex> guard(mutex_);
        title = title_;
      }
      writeAll(fd, platform::text::utf16ToUtf8(className_) + "\t" + platform::text::utf16ToUtf8(title) + "\n");
    } else if (request == "raise") {
      std::function<void()> onRaise;
      {
        std::lock_guard<std::mutex> guard(mutex_);
        onRaise = onRaise_;
        raisePending_ = !onRaise;  // answered when publish() gives the way to come forward
      }
      if (onRaise) onRaise();
      writeAll(fd, "ok\n");
    }
    ::close(fd);
  }
}

std::string InstanceRegistry::ask(long id, const std::string& request) const {
  std::string name;
  {
    std::ifstream in(entryPath(id));
    if (!in || !std::getline(in, name)) return {};
  }
  sockaddr_un addr;
  socklen_t len;
  if (!makeAddress(name, addr, len)) return {};
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  setTimeouts(fd);
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
    writeAll(fd, request + "\n");
    answer = readLine(fd);
  } else {
    std::error_code ec;  // the instance is gone
    std::filesystem::remove(entryPath(id), ec);
  }
  ::close(fd);
  return answer;
}

long InstanceRegistry::find(std::u16string_view className, std::u16string_view title) const {
  // Built exactly as serve() answers: class A and title B give "A", a tab, "B". The empty answer
  // of a failed ask() cannot match, because the tab is part of the wanted text.
  std::string wanted = platform::text::utf16ToUtf8(className) + "\t" + platform::text::utf16ToUtf8(title);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string name = entry.path().filename().string();
    // Only all-digit names reach std::stol, which throws on text without a number.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    long id = std::stol(name);
    // Own entry left out: claimTitle() with the title already held would otherwise find this
    // process itself.
    if (id == long(getpid())) continue;
    if (ask(id, "query") == wanted) return id;
  }
  return 0;
}

bool InstanceRegistry::raise(long id) const { return ask(id, "raise") == "ok"; }

}  // namespace host
