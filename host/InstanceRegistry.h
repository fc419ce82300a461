// The running runtime processes of one device root. On the device all of them share
// one window system; here each process has its own, so the look-ups across
// processes (a main window by class and title, bringing it to the front) go through
// this registry: every instance lists itself in the device's system folder and
// answers on a local socket. A look that decides whether this instance may go on
// and what it then claims are one step for all instances of the device: a lock
// file in the system folder is held around both, so of several instances started
// at once exactly one wins.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace host {

class InstanceRegistry {
 public:
  // `systemFolder` is the device root's system folder (created when missing).
  explicit InstanceRegistry(std::string systemFolder);
  ~InstanceRegistry();
  InstanceRegistry(const InstanceRegistry&) = delete;
  InstanceRegistry& operator=(const InstanceRegistry&) = delete;

  // List this process and answer queries until destruction. `onRaise` runs on the
  // registry's own thread when another instance asks this one to come forward.
  // An instance listed already (publishUnlessFound) keeps its class and title and
  // takes `onRaise`; a request to come forward that came before runs it now, on
  // the calling thread. False when the process cannot be listed.
  bool publish(std::u16string className, std::u16string title, std::function<void()> onRaise);
  // Lists this process, unless another live instance shows a main window with this
  // class and title: the look and the listing are one step. Requests to come
  // forward wait for publish(). The other's id (this one is not listed), or 0.
  long publishUnlessFound(std::u16string className, std::u16string title);
  // Removes this instance's entry (before the process ends without destructors).
  void withdraw();
  // The title that queries of other instances see (the main window's text).
  void setTitle(std::u16string title);
  // Makes `title` this instance's title unless another live instance shows a main
  // window with this class and title: the look and the claim are one step. 0 when
  // the title is claimed, else the other's id (the title is unchanged).
  long claimTitle(std::u16string_view className, std::u16string title);

  // Id of another live instance whose main window has this class and title; 0 when
  // none. Entries of instances that are gone are removed on the way.
  long find(std::u16string_view className, std::u16string_view title) const;
  // Ask that instance to bring its main window forward; false when it is gone.
  bool raise(long id) const;

 private:
  class Lock;

  bool listSelf(std::u16string className, std::u16string title);
  std::string entryPath(long id) const;
  void serve();
  std::string ask(long id, const std::string& request) const;

  std::string folder_;
  std::u16string className_;
  mutable std::mutex mutex_;
  std::u16string title_;
  std::function<void()> onRaise_;
  bool raisePending_ = false;  // asked to come forward before onRaise_ was given
  int listenFd_ = -1;
  int stopPipe_[2] = {-1, -1};
  std::thread thread_;
  std::string socketName_;
};

}  // namespace host
