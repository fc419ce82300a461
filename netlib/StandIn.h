// The infrared stand-in: what the applet sees of infrared, carried over TCP.
// Runtimes on one link (platform/net/IrdaLinkSpec.h) are in range of one another.
// Each device has a 4-byte id derived from its device root and a name; each runtime
// answers, on its link port, who it is and on which TCP port a service name of its
// listens. Discovery asks the others; a connection to a service goes to the TCP
// port its device names. A device may also reach its own services.
#pragma once

#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/IrdaLinkSpec.h"

namespace netlib {

using DeviceId = std::array<uint8_t, 4>;

struct Device {
  DeviceId id{};
  std::string name;  // multibyte, at most 21 bytes
};

class StandIn {
 public:
  StandIn(platform::net::IrdaLink link, const std::string& deviceRoot);
  ~StandIn();  // stops answering
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  bool available() const { return link_.kind != platform::net::IrdaLink::Kind::none; }
  const Device& self() const { return self_; }

  // The first other device in range that answers.
  std::optional<Device> discover();
  // Makes a listening service findable; false when this device has it already.
  bool publish(const std::string& service, uint16_t port);
  void withdraw(const std::string& service);
  bool published(const std::string& service);
  // The TCP address of a service of the device with this id.
  std::optional<sockaddr_in> locate(const DeviceId& id, const std::string& service);
  // The address that stream listeners bind to: loopback, or every interface.
  in_addr_t listenAddress() const;

 private:
  struct Peer {
    sockaddr_in address;
    bool self;  // our own answer port: not asked
  };
  void startAnswering();
  void answerLoop();
  std::string answer(const std::string& question);
  std::string nonceText() const;
  std::vector<Peer> peers();
  std::optional<std::string> ask(const sockaddr_in& peer, const std::string& question);

  platform::net::IrdaLink link_;
  Device self_;
  uint64_t nonce_;                // tells our own answers from a same-id device's
  int answerFd_ = -1;
  uint16_t answerPort_ = 0;
  int wake_[2] = {-1, -1};
  std::thread answering_;
  std::mutex mutex_;              // guards services_ (applet thread and answering)
  std::map<std::string, uint16_t> services_;
};

}  // namespace netlib
