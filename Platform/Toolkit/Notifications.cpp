/*
 * Keeps registrations in one list in the order they were added and calls those whose name equals
 * the posted one. Ids only count up, so an observer removed and added again during a post is not
 * mistaken for its old entry.
 */
#include "Platform/Toolkit/Notifications.h"

#include <algorithm>

namespace Toolkit {

NotificationCenter& NotificationCenter::Default() {
  static NotificationCenter center;
  return center;
}

void NotificationCenter::AddObserver(const void* observer, std::string_view name, Handler handler) {
  mRegistrations.push_back({mNextId++, observer, std::string(name), std::move(handler)});
}

void NotificationCenter::RemoveObserver(const void* observer) {
  // The observer is only compared as an address, never dereferenced.
  std::erase_if(mRegistrations, [observer](const Registration& r) { return r.observer == observer; });
}

bool NotificationCenter::IsRegistered(uint64_t id) const {
  return std::any_of(mRegistrations.begin(), mRegistrations.end(),
                     [id](const Registration& r) { return r.id == id; });
}

void NotificationCenter::Post(std::string_view name, QObject* object, const QVariant& userInfo) {
  // Handlers change the list while we walk it, so walk a copy and re-check each entry.
  std::vector<std::pair<uint64_t, Handler>> recipients;
  for (const Registration& r : mRegistrations) {
    if (r.name == name) recipients.emplace_back(r.id, r.handler);
  }
  const Notification notification{std::string(name), object, userInfo};
  for (const auto& [id, handler] : recipients) {
    // The copied handler stays alive while it runs, even if it removes its own registration.
    if (IsRegistered(id)) handler(notification);
  }
}

} // namespace Toolkit
