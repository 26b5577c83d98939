// A string-keyed notification centre: observers register a handler per name for any sender;
// posting calls them at once, on the calling thread (the GUI thread), in registration order.
#pragma once

#include <QObject>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Toolkit {

struct Notification {
  std::string name;
  QObject* object = nullptr; // the sender
  QVariant userInfo;
};

class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;

  // One per plug-in: each plug-in links the toolkit statically.
  static NotificationCenter& Default();

  void AddObserver(const void* observer, std::string_view name, Handler handler);
  // Every registration of `observer`, whatever its name.
  void RemoveObserver(const void* observer);
  // A handler may add or remove observers: one removed during the post is not called any more,
  // one added during the post is first called by the next post.
  void Post(std::string_view name, QObject* object, const QVariant& userInfo = {});

 private:
  struct Registration {
    uint64_t id;
    const void* observer;
    std::string name;
    Handler handler;
  };
  bool IsRegistered(uint64_t id) const;

  std::vector<Registration> mRegistrations;
  uint64_t mNextId = 1;
};

} // namespace Toolkit
