// The entry points of vcnet300, the socket extension.
#include <cstdlib>

#include "extension/VelmarcExtension.h"
#include "netlib/Operations.h"
#include "platform/net/IrdaLinkSpec.h"

namespace {

netlib::Library& library() {
  static netlib::Library l;
  return l;
}

std::string environment(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

}  // namespace

void LibraryInit(VcStoreValueCallback store, VcLoadValueCallback load) {
  netlib::Library& l = library();
  l.runtime = {store, load};
  if (l.standIn) return;
  // A link that cannot be read is no infrared: every socket fails to be made.
  std::optional<platform::net::IrdaLink> link =
      platform::net::parseIrdaLink(environment(platform::net::kIrdaLinkVariable, "loopback"));
  if (!link) {
    link.emplace();
    link->kind = platform::net::IrdaLink::Kind::none;
  }
  l.standIn = std::make_unique<netlib::StandIn>(*link, environment(platform::net::kIrdaDeviceVariable, ""));
}

void LibraryCall(uint32_t function, VcValue* result, uint32_t count, const VcValue* args) {
  netlib::Library& l = library();
  netlib::Call call(l.runtime, result, count, args);
  netlib::runOperation(l, function, call);
}

void LibraryFree(void) { library().runtime = {}; }
