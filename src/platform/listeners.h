// Listeners of one kind of event, each for as long as its Subscription lives: any number at once,
// none able to end another's. A listener may end its own subscription, or start others, while it
// is being told; a subscription may outlive the listeners it belongs to.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

namespace internal {
class ListenerSet {
 public:
  virtual ~ListenerSet() = default;
  virtual void Remove(uint64_t id) = 0;
};
}  // namespace internal

// Ends its listener's subscription when destroyed (or at End).
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<internal::ListenerSet> set, uint64_t id)
      : set_(std::move(set)), id_(id) {}
  ~Subscription() { End(); }
  Subscription(Subscription&& other) noexcept
      : set_(std::exchange(other.set_, {})), id_(other.id_) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      End();
      set_ = std::exchange(other.set_, {});
      id_ = other.id_;
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  void End() {
    if (const std::shared_ptr<internal::ListenerSet> set = set_.lock()) set->Remove(id_);
    set_.reset();
  }

 private:
  std::weak_ptr<internal::ListenerSet> set_;
  uint64_t id_ = 0;
};

template <typename... Args>
class Listeners {
 public:
  using Listener = std::function<void(Args...)>;

  Subscription Add(Listener listener) {
    const uint64_t id = set_->next_id++;
    set_->entries.push_back(std::make_unique<Entry>(Entry{id, std::move(listener), false}));
    return Subscription(set_, id);
  }

  // Tells every listener subscribed when the call begins and still subscribed when its turn
  // comes.
  void Notify(Args... args) {
    Set& set = *set_;
    ++set.notifying;
    const size_t count = set.entries.size();
    for (size_t i = 0; i < count; ++i) {
      Entry& entry = *set.entries[i];  // entries do not move while listeners are added
      if (!entry.ended) entry.listener(args...);
    }
    if (--set.notifying == 0) set.Compact();
  }

  bool empty() const { return set_->entries.empty(); }

 private:
  struct Entry {
    uint64_t id;
    Listener listener;
    bool ended;
  };
  struct Set : internal::ListenerSet {
    void Remove(uint64_t id) override {
      for (const std::unique_ptr<Entry>& entry : entries) {
        if (entry->id == id) entry->ended = true;
      }
      if (notifying == 0) Compact();
    }
    void Compact() {
      std::erase_if(entries, [](const std::unique_ptr<Entry>& entry) { return entry->ended; });
    }
    std::vector<std::unique_ptr<Entry>> entries;
    uint64_t next_id = 0;
    int notifying = 0;
  };
  std::shared_ptr<Set> set_ = std::make_shared<Set>();
};

}  // namespace platform
