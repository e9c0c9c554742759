// Local notifications against a session bus of the test's own, with a
// recording notification service on it: what reaches the desktop is checked.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/base/ui_test_clock.h"
#include "platform/kits/local_notifications.h"
#include "platform/kits/tests/session_bus.h"

namespace kits {
namespace {

using testing::DesktopCall;
using testing::RecordingNotificationService;
using testing::SessionBus;

// Keeps the process's bus environment and restores it.
class BusEnvironment {
public:
    // Saves the two variables that decide which session bus is used; nullopt records that a
    // variable was unset.
    BusEnvironment() {
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
    }
    // Restores each variable, unsetting those that had no value, and resets the shared centre so
    // the next test starts from a clean centre.
    ~BusEnvironment() {
        for (auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        LocalNotificationCenter::shared().resetForTesting();
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The record the recording service should hold for a Notify with this body, answered with number
// `id`. "社保" is the default application name.
DesktopCall notifyCall(const std::string& body, std::uint32_t id) {
    return {"Notify", "社保", 0, "社保", body, "message-new-instant", -1, id};
}
// A close carries only the notification's number.
DesktopCall closeCall(std::uint32_t id) { return {"CloseNotification", "", 0, "", "", "", 0, id}; }

class LocalNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty address means the test's own dbus-daemon did not start, and nothing below could
        // work.
        ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
        // Points this process at the private bus instead of any real desktop session.
        bus.useAsSessionBus();
        center.resetForTesting();
        // The recording desktop answers at once; only a hang may fail a call.
        center.setCallTimeoutForTesting(120'000);
    }
    void TearDown() override { center.setCallTimeoutForTesting(0); }

    LocalNotification schedule(std::optional<std::string> text) {
        LocalNotification n;
        n.alertBody = std::move(text);
        // The callback records the number the desktop gave. A notification that was not shown
        // reports 0, as the tests below show.
        center.scheduleLocalNotification(n, [this](std::uint32_t id) { shownIds.push_back(id); });
        return n;
    }
    // Every call made so far has reached the desktop and its answer has come
    // back to the UI thread.
    void settle() {
        // Waiting for the centre alone is not enough, because the answers reach the callback on
        // the UI thread. `clock.idle` runs them.
        center.waitUntilIdle();
        clock.idle();
    }

    BusEnvironment environment;
    platform::UiTestClock clock;
    SessionBus bus;
    LocalNotificationCenter& center = LocalNotificationCenter::shared();
    std::vector<std::uint32_t> shownIds;
};

TEST_F(LocalNotificationsTest, NotificationsAreShownAndClosedOnTheDesktop) {
    RecordingNotificationService desktop(bus.address());
    ASSERT_TRUE(desktop.isReady());
    auto first = schedule("您的申请已通过");
    auto silent = schedule(std::nullopt);
    settle();
    // The recording service numbers notifications from 1 in order of arrival. The one without text
    // is still sent, with an empty body.
    EXPECT_EQ(shownIds, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_FALSE(first.key.empty());
    EXPECT_NE(first.key, silent.key);
    EXPECT_GT(first.fireDate, 0);

    // Cancelling the first closes number 1. `cancelAll` then closes the remaining number 2 and
    // also number 7, which was passed in from an earlier run, in that order.
    center.cancelLocalNotification(first);
    // The rest of this run's notifications and one from an earlier run.
    center.cancelAllLocalNotifications({7});
    settle();
    EXPECT_EQ(desktop.calls(), (std::vector<DesktopCall>{notifyCall("您的申请已通过", 1), notifyCall("", 2),
                                                          closeCall(1), closeCall(2), closeCall(7)}));

    // Closed once: a second cancel of the same notification finds no number.
    center.cancelLocalNotification(first);
    settle();
    EXPECT_EQ(desktop.calls().size(), 5u);
}

TEST_F(LocalNotificationsTest, ANotificationOfAnEarlierRunIsClosedByItsStoredNumber) {
    RecordingNotificationService desktop(bus.address());
    ASSERT_TRUE(desktop.isReady());
    // A record read back from JSON carries its desktop number 9, and that stored number is what
    // gets closed.
    auto stored = LocalNotification::fromJson(nlohmann::json::parse(
        R"({"key":"earlier","fireDate":1.5e9,"timeZone":"Asia/Shanghai","alertBody":"旧通知","soundName":"default",
            "applicationIconBadgeNumber":0,"desktopId":9})"));
    ASSERT_TRUE(stored);
    center.cancelLocalNotification(*stored);
    settle();
    EXPECT_EQ(desktop.calls(), std::vector<DesktopCall>{closeCall(9)});
}

// No recording service is on this bus, so Notify fails. The callback gets 0 and the failure is
// logged.
TEST_F(LocalNotificationsTest, ABusWithoutTheServiceLogsAndGoesOn) {
    platform::LogCapture log;
    schedule("无人接收");
    settle();
    EXPECT_EQ(shownIds, std::vector<std::uint32_t>{0});
    EXPECT_TRUE(log.contains("notifications: the desktop did not take the notification"));
}

TEST(LocalNotificationsNoBus, WithoutASessionBusTheLogSaysSoOnce) {
    BusEnvironment environment;
    platform::UiTestClock clock;
    // An empty runtime directory leaves no default bus socket to find, once the address variable
    // is unset too.
    std::string empty = std::filesystem::temp_directory_path() / "shebao-no-bus";
    std::filesystem::create_directories(empty);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", empty.c_str(), 1);
    auto& center = LocalNotificationCenter::shared();
    center.resetForTesting();
    platform::LogCapture log;
    std::vector<std::uint32_t> shown;
    // Three schedules, three cancels and a cancel-all all fail without a bus. Each schedule still
    // reports 0, and the missing bus is logged only once.
    for (int i = 0; i < 3; ++i) {
        LocalNotification n;
        n.alertBody = "通知";
        center.scheduleLocalNotification(n, [&](std::uint32_t id) { shown.push_back(id); });
        center.cancelLocalNotification(n);
    }
    center.cancelAllLocalNotifications({3});
    center.waitUntilIdle();
    clock.idle();
    EXPECT_EQ(shown, (std::vector<std::uint32_t>{0, 0, 0}));
    size_t said = 0;
    for (const auto& line : log.lines())
        if (line.find("no session bus") != std::string::npos) ++said;
    EXPECT_EQ(said, 1u) << log.text();
}

TEST(LocalNotificationRecord, PlainJsonBackAndForth) {
    LocalNotification n;
    n.key = "k-1";
    n.fireDate = 1431234567.25;
    n.timeZone = "Asia/Shanghai";
    n.alertBody = "您的申请状态已更新";
    n.desktopId = 42;
    // Round trip through text: the record read back writes the same JSON.
    auto back = LocalNotification::fromJson(nlohmann::json::parse(n.toJson().dump()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toJson(), n.toJson());
    // Keys come out sorted, as nlohmann::json's default object keeps them. Fields never set appear
    // with their defaults: a badge number of 0 and a sound of "default".
    EXPECT_EQ(n.toJson().dump(),
              R"({"alertBody":"您的申请状态已更新","applicationIconBadgeNumber":0,"desktopId":42,)"
              R"("fireDate":1431234567.25,"key":"k-1","soundName":"default","timeZone":"Asia/Shanghai"})");

    LocalNotification silent;
    silent.key = "k-2";
    auto again = LocalNotification::fromJson(silent.toJson());
    ASSERT_TRUE(again);
    // An absent alert body stays absent rather than becoming an empty text.
    EXPECT_FALSE(again->alertBody.has_value());

    // Entries that are not a notification of ours read as none, or with the
    // fields that are wrong left at their defaults.
    for (const char* text : {"null", "[]", "\"x\"", "{}", R"({"key":5})"})
        EXPECT_FALSE(LocalNotification::fromJson(nlohmann::json::parse(text))) << text;
    // Fields of the wrong type fall back to their defaults: a negative desktopId gives 0, a text
    // fireDate gives 0, and a numeric alertBody gives none.
    auto odd = LocalNotification::fromJson(nlohmann::json::parse(
        R"({"key":"k","desktopId":-3,"fireDate":"soon","alertBody":7,"applicationIconBadgeNumber":1.5})"));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->desktopId, 0u);
    EXPECT_EQ(odd->fireDate, 0);
    EXPECT_FALSE(odd->alertBody.has_value());
    // 4294967296 is 2^32, one past the largest 32-bit number, so it also reads as 0.
    auto huge = LocalNotification::fromJson(nlohmann::json::parse(R"({"key":"k","desktopId":4294967296})"));
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->desktopId, 0u);
}

TEST(LocalNotificationRequest, TheApplicationsNameHeadsTheAlertText) {
    LocalNotification n;
    n.alertBody = "面试通知";
    // The summary follows the "app.name" setting, which defaults to "社保". A sound named "default"
    // becomes "message-new-instant", while any other name passes through.
    auto request = LocalNotificationCenter::requestFor(n);
    EXPECT_EQ(request.appName, "社保");
    EXPECT_EQ(request.summary, "社保");
    EXPECT_EQ(request.body, "面试通知");
    EXPECT_EQ(request.soundName, "message-new-instant");
    platform::settings().set("app.name", "就业服务");
    n.soundName = "bell";
    request = LocalNotificationCenter::requestFor(n);
    EXPECT_EQ(request.summary, "就业服务");
    EXPECT_EQ(request.soundName, "bell");
    // Unsets the name so that later tests see the default again.
    platform::settings().unset("app.name");
}

}  // namespace
}  // namespace kits
