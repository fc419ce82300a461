/*
 * Keeps named events in a process-wide table of weak references, so the table never keeps an event
 * alive. Creation finds or adds an entry and destruction removes it, both under the table's mutex.
 * The signal state is guarded separately by the process-wide wait lock.
 */
#include "platform/threads/Event.h"

#include <map>
#include <mutex>

#include "platform/threads/WaitLock.h"

namespace platform::threads {

namespace {

struct NamedEvents {
  std::mutex mutex;
  std::map<std::u16string, std::weak_ptr<Event>> byName;
};

NamedEvents& namedEvents() {
  // Never deleted, so events destroyed late in process exit can still reach the table.
  static NamedEvents* table = new NamedEvents;
  return *table;
}

}  // namespace

std::shared_ptr<Event> Event::create(bool manualReset, bool initiallySet, std::u16string_view name, bool* existed) {
  if (existed) *existed = false;
  if (name.empty()) return std::make_shared<Event>(manualReset, initiallySet);
  auto& table = namedEvents();
  std::lock_guard<std::mutex> guard(table.mutex);
  std::u16string key(name);
  // An entry whose event is already being destroyed fails to lock and is replaced below.
  if (auto found = table.byName[key].lock()) {
    if (existed) *existed = true;
    return found;
  }
  auto event = std::make_shared<Event>(manualReset, initiallySet);
  event->name_ = key;
  table.byName[key] = event;
  return event;
}

Event::~Event() {
  if (name_.empty()) return;
  auto& table = namedEvents();
  std::lock_guard<std::mutex> guard(table.mutex);
  auto it = table.byName.find(name_);
  // A new event may have taken the name before this destructor got the mutex; its live entry must
  // stay.
  if (it != table.byName.end() && it->second.expired()) table.byName.erase(it);
}

void Event::set() {
  withLock([this] { set_ = true; });
}

void Event::reset() {
  withLock([this] { set_ = false; });
}

bool Event::isSet() const {
  std::lock_guard<std::mutex> guard(waitLock().mutex);
  return set_;
}

struct CriticalSection::Impl {
  std::recursive_mutex mutex;
};

std::shared_ptr<CriticalSection::Impl> CriticalSection::makeImpl() { return std::make_shared<Impl>(); }
void CriticalSection::enter() { impl_->mutex.lock(); }
bool CriticalSection::tryEnter() { return impl_->mutex.try_lock(); }
void CriticalSection::leave() { impl_->mutex.unlock(); }

}  // namespace platform::threads
