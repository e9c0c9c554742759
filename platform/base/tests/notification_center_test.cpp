/*
 * Tests for NotificationCenter. Observers are registered under a name and get back an
 * ObserverToken, and the token's lifetime decides how long the observer stays registered. post()
 * calls only the observers of that name, in the order they registered, on the thread that posts,
 * and hands each one the name and an optional std::any object. The tests also check that observers
 * may add, remove and post during a post, that a token may outlive its center, and that
 * defaultCenter() is one shared object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/notification_center.h"

namespace platform {
namespace {

TEST(NotificationCenterTest, ObserversOfTheNameRunInOrderWithTheObject) {
    NotificationCenter center;
    std::vector<std::string> calls;
    // Each token is kept in a named variable because the registration lasts only while its token
    // lives, as the next test shows. A token discarded at once would leave nothing to call.
    auto a = center.addObserver("GetDateValue", [&](const Notification& n) {
        calls.push_back("a:" + std::any_cast<std::string>(n.object));
    });
    // This observer of another name sits between the two, so `calls` never holding "other" shows
    // that post() selects observers by name.
    auto other = center.addObserver("UpDate", [&](const Notification&) { calls.push_back("other"); });
    auto b = center.addObserver("GetDateValue", [&](const Notification& n) {
        calls.push_back("b:" + n.name);
    });
    // The object is posted as a std::string so that the observers' any_cast<std::string> matches.
    // Any other stored type would make any_cast throw std::bad_any_cast.
    center.post("GetDateValue", std::string("2015-03-01"));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:2015-03-01", "b:GetDateValue"}));
    EXPECT_EQ(center.observerCount("GetDateValue"), 2u);
}

TEST(NotificationCenterTest, DestroyedOrResetTokensStopObserving) {
    NotificationCenter center;
    int count = 0;
    {
        auto token = center.addObserver("CancelUpdate", [&](const Notification&) { ++count; });
        center.post("CancelUpdate");
    }
    center.post("CancelUpdate");
    EXPECT_EQ(count, 1);

    auto token = center.addObserver("CancelUpdate", [&](const Notification&) { ++count; });
    // Moving hands the registration to `moved`: the source turns inactive, yet the observer still
    // runs (count goes from 1 to 2). reset() on `moved` then removes it, which leaves the name
    // with no observers.
    ObserverToken moved = std::move(token);
    EXPECT_FALSE(token.isActive());
    center.post("CancelUpdate");
    EXPECT_EQ(count, 2);
    moved.reset();
    center.post("CancelUpdate");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(center.observerCount("CancelUpdate"), 0u);
}

TEST(NotificationCenterTest, ChangesDuringAPostAreSafe) {
    NotificationCenter center;
    std::vector<std::string> calls;
    ObserverToken second, added;
    // The first observer removes itself and the second, adds a third and
    // posts again: the removed ones are not called, the new one sees only
    // the nested post.
    auto first = std::make_unique<ObserverToken>();
    *first = center.addObserver("confirmtoback", [&](const Notification& n) {
        calls.push_back("first " + std::any_cast<std::string>(n.object));
        // The running observer destroys its own token and then goes on to use `second`, `added`
        // and `center`. The expected calls show `second` is skipped once it is reset, and `added`,
        // registered during the outer post, is called only by the nested post.
        first.reset();
        second.reset();
        added = center.addObserver("confirmtoback", [&](const Notification& m) {
            calls.push_back("added " + std::any_cast<std::string>(m.object));
        });
        center.post("confirmtoback", std::string("nested"));
    });
    second = center.addObserver("confirmtoback", [&](const Notification&) { calls.push_back("second"); });
    center.post("confirmtoback", std::string("outer"));
    EXPECT_EQ(calls, (std::vector<std::string>{"first outer", "added nested"}));
}

TEST(NotificationCenterTest, PostFromAnotherThreadRunsThere) {
    NotificationCenter center;
    std::thread::id ranOn;
    auto token = center.addObserver("employtodetailinfo", [&](const Notification&) {
        ranOn = std::this_thread::get_id();
    });
    // get_id() is read before join(), because a joined thread reports a default-constructed id.
    std::thread worker([&] { center.post("employtodetailinfo"); });
    std::thread::id workerId = worker.get_id();
    worker.join();
    EXPECT_EQ(ranOn, workerId);
}

TEST(NotificationCenterTest, TokenMayOutliveItsCenter) {
    ObserverToken token;
    {
        NotificationCenter center;
        token = center.addObserver("x", [](const Notification&) {});
    }
    // With the center already destroyed, reset() may only mark the token inactive.
    token.reset();  // no crash, no access to the destroyed center
    EXPECT_FALSE(token.isActive());
}

TEST(NotificationCenterTest, DefaultCenterIsOneObject) {
    // Both calls yield the same address, so observers and posters reach the same center through
    // defaultCenter().
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
    int seen = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(
        "SendTrueDateValue", [&](const Notification&) { ++seen; });
    NotificationCenter::defaultCenter().post("SendTrueDateValue");
    EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace platform
