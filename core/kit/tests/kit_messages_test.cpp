/*
 * Tests for the kit message layer, where an observer subscribes to a message name with a selector
 * through KWZMessageInterFace and each message fired under that name reaches the selector of every
 * live observer. Messages fired plainly or on the current thread are handled before the call
 * returns, on the firing thread. Messages fired for the main thread wait in the UI run loop's
 * queue behind tasks posted before them. Every test uses message names of its own and unsubscribes
 * its observers at the end, because all of them share the default notification center.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/kit/kit_messages.h"
#include "platform/base/ui_test_clock.h"

namespace shebao {
namespace {

// Filled in delivery order: one "name:annex" string and one thread id for each call of a selector
// made by recordInto.
struct Observer {
    std::vector<std::string> seen;
    std::vector<std::thread::id> threads;
};

// The selector keeps a raw pointer, so the Observer must outlive the subscription. An annex that
// is a std::string goes in as it is, an annex of another type becomes "?", and no annex becomes
// "none"; firing "kit.test.a" with no object records "kit.test.a:none".
KWZMessageCenter::Selector recordInto(Observer* o) {
    return [o](const platform::Notification& n) {
        std::string annex = n.object.has_value() && n.object.type() == typeid(std::string)
                                ? std::any_cast<std::string>(n.object)
                                : (n.object.has_value() ? "?" : "none");
        o->seen.push_back(n.name + ":" + annex);
        o->threads.push_back(std::this_thread::get_id());
    };
}

// The check right after the four fires only holds if each delivery finishes before its fire call
// returns; the message named "kit.test.other" must not reach this observer at all.
TEST(KitMessages, ObserverGetsEveryMessageOfItsNameWithTheAnnexOnTheFiringThread) {
    auto o = std::make_shared<Observer>();
    KWZMessageInterFace::subMessage(o, recordInto(o.get()), "kit.test.a");
    KWZMessageCenter::fireMessage("kit.test.a", std::string("one"));
    KWZMessageInterFace::fireMessageOnCurrentThread("kit.test.a", std::string("two"));
    KWZMessageCenter::fireMessage("kit.test.a");
    KWZMessageCenter::fireMessage("kit.test.other", std::string("not mine"));
    EXPECT_EQ(o->seen, (std::vector<std::string>{"kit.test.a:one", "kit.test.a:two", "kit.test.a:none"}));

    // join() comes before o->threads is read, so the selector's writes on the other thread are
    // visible here; the fourth entry comes from that thread.
    std::thread([] { KWZMessageCenter::fireMessage("kit.test.a", std::string("from a thread")); }).join();
    ASSERT_EQ(o->threads.size(), 4u);
    EXPECT_EQ(o->seen.back(), "kit.test.a:from a thread");
    EXPECT_NE(o->threads.back(), std::this_thread::get_id());  // ran on the firing thread
    KWZMessageInterFace::unSubMessage(o);
}

// The test thread plays the UI thread: ui.idle() runs the main run loop's queue here, so the
// thread id recorded by the selector must equal this thread's.
TEST(KitMessages, FiringOnTheMainThreadDeliversOnTheUiThreadAfterTheCallInQueueOrder) {
    platform::UiTestClock ui;
    auto o = std::make_shared<Observer>();
    std::vector<std::string> order;
    KWZMessageInterFace::subMessage(
        o,
        [&](const platform::Notification& n) {
            order.push_back("message " + std::any_cast<std::string>(n.object));
            o->threads.push_back(std::this_thread::get_id());
        },
        "kit.test.main");
    std::thread([&] {
        // A task before and a task after the fire, all from one thread: the expected order shows
        // the message joins the same queue, between the two tasks.
        platform::RunLoop::main().post([&] { order.push_back("task before"); });
        KWZMessageInterFace::fireMessageOnMainThread("kit.test.main", std::string("x"));
        platform::RunLoop::main().post([&] { order.push_back("task after"); });
    }).join();
    // The thread has been joined and nothing has run yet: delivery waits for the queue to be
    // drained.
    EXPECT_TRUE(order.empty());  // nothing ran on the firing thread
    ui.idle();
    EXPECT_EQ(order, (std::vector<std::string>{"task before", "message x", "task after"}));
    ASSERT_EQ(o->threads.size(), 1u);
    EXPECT_EQ(o->threads[0], std::this_thread::get_id());

    // Fired on the UI thread itself, it still comes after the call returns.
    KWZMessageInterFace::fireMessageOnMainThread("kit.test.main", std::string("y"));
    // Still three entries: "message y" does not run inside the fire call, even on the UI thread.
    EXPECT_EQ(order.size(), 3u);
    ui.idle();
    EXPECT_EQ(order.back(), "message y");
    KWZMessageInterFace::unSubMessage(o);
}

// The observer `o` holds two subscriptions and `other` holds one; a single unSubMessage(o) must
// remove both of o's, by observer rather than by name, and leave other's on "kit.test.b" in place.
TEST(KitMessages, UnsubscribingEndsEverySubscriptionOfTheObserverAtOnce) {
    auto o = std::make_shared<Observer>();
    auto other = std::make_shared<Observer>();
    KWZMessageInterFace::subMessage(o, recordInto(o.get()), "kit.test.b");
    KWZMessageInterFace::subMessage(o, recordInto(o.get()), "kit.test.c");
    KWZMessageInterFace::subMessage(other, recordInto(other.get()), "kit.test.b");
    EXPECT_EQ(KWZMessageCenter::subscriptionCount(o.get()), 2u);
    KWZMessageInterFace::unSubMessage(o);
    EXPECT_EQ(KWZMessageCenter::subscriptionCount(o.get()), 0u);
    KWZMessageCenter::fireMessage("kit.test.b", std::string("1"));
    KWZMessageCenter::fireMessage("kit.test.c", std::string("2"));
    EXPECT_TRUE(o->seen.empty());
    EXPECT_EQ(other->seen, (std::vector<std::string>{"kit.test.b:1"}));
    KWZMessageInterFace::unSubMessage(other);
}

// The center holds the observer weakly: once the only shared_ptr goes out of scope, firing skips
// its selector, even though the selector's own captures are still valid.
TEST(KitMessages, AnObserverThatHasGoneIsNeverCalledAndNobodyListeningIsHarmless) {
    int calls = 0;
    {
        auto o = std::make_shared<Observer>();
        KWZMessageInterFace::subMessage(o, [&](const platform::Notification&) { ++calls; }, "kit.test.d");
        KWZMessageCenter::fireMessage("kit.test.d");
        EXPECT_EQ(calls, 1);
    }
    KWZMessageCenter::fireMessage("kit.test.d");
    EXPECT_EQ(calls, 1);
    // The next subscription sweeps the dead one out of the center.
    auto o2 = std::make_shared<Observer>();
    KWZMessageInterFace::subMessage(o2, recordInto(o2.get()), "kit.test.e");
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount("kit.test.d"), 0u);
    // A message with no observers must simply return.
    KWZMessageCenter::fireMessage("kit.test.nobody", std::string("x"));
    KWZMessageInterFace::unSubMessage(o2);
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount("kit.test.e"), 0u);
}

// Each thread has its own name, so it counts only its own observer: exactly one delivery before
// each unsubscribe and none after it, 4 × 200 = 800 in all.
TEST(KitMessages, SubscribingAndFiringFromManyThreadsAtOnce) {
    constexpr int kThreads = 4, kRounds = 200;
    // Atomic, because selectors run at the same time on four firing threads.
    std::atomic<int> delivered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                auto o = std::make_shared<int>(i);
                std::string name = "kit.test.race." + std::to_string(t);
                KWZMessageInterFace::subMessage(o, [&](const platform::Notification&) { ++delivered; }, name);
                KWZMessageCenter::fireMessage(name);
                KWZMessageInterFace::unSubMessage(o);
                KWZMessageCenter::fireMessage(name);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(delivered.load(), kThreads * kRounds);
}

}  // namespace
}  // namespace shebao
