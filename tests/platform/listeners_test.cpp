/*
 * Checks who hears a Notify call when subscriptions end, start or outlive the Listeners object
 * they came from. Where calls matter, the listeners append to one string, so a single comparison
 * proves both who was called and in which order.
 */
#include "platform/listeners.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace platform {
namespace {

TEST(Listeners, EachSubscriptionEndsOnlyItsOwnListener) {
  Listeners<int> listeners;
  std::string heard;
  std::optional<Subscription> a = listeners.Add([&](int n) { heard += "a" + std::to_string(n); });
  const Subscription b = listeners.Add([&](int n) { heard += "b" + std::to_string(n); });
  listeners.Notify(1);
  a.reset();
  listeners.Notify(2);
  EXPECT_EQ(heard, "a1b1b2");
}

TEST(Listeners, AListenerMayEndItselfOrStartAnotherWhileItIsTold) {
  Listeners<> listeners;
  std::string heard;
  std::optional<Subscription> once;
  std::optional<Subscription> started;
  once = listeners.Add([&] {
    heard += "once ";
    // Destroys the subscription of the very function now running, which must still finish and
    // start the next one.
    once.reset();
    started = listeners.Add([&] { heard += "started "; });
  });
  const Subscription steady = listeners.Add([&] { heard += "steady "; });
  listeners.Notify();  // the listener started meanwhile waits for the next call
  listeners.Notify();
  EXPECT_EQ(heard, "once steady steady started ");
}

TEST(Listeners, ASubscriptionMayOutliveItsListeners) {
  auto listeners = std::make_unique<Listeners<>>();
  Subscription kept = listeners->Add([] {});
  // From here moved alone holds the subscription; the emptied kept is still destroyed at the end.
  Subscription moved = std::move(kept);
  listeners.reset();
  moved.End();  // nothing left to end, and nothing breaks
}

}  // namespace
}  // namespace platform
