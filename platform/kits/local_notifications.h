#pragma once
// Local notifications on this desktop: a notification scheduled for now is
// shown at once by the desktop's notification service
// (org.freedesktop.Notifications on the session bus); cancelling one closes
// it there. The application's name heads it (setting "app.name"), the alert
// text is its body; one without alert text still plays the default sound.
//
// The calls go over D-Bus on a serial queue of their own, one after the
// other in the order they were made, so the UI thread never waits for the
// desktop. Without a session bus (no DBUS_SESSION_BUS_ADDRESS and no
// $XDG_RUNTIME_DIR/bus) or when the bus cannot be reached, the log says so
// once and nothing is shown; the application goes on.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kits {

struct LocalNotification {
    // This notification's own identity (made when it is scheduled).
    std::string key;
    // When it fires, in seconds since 1970 (scheduled for now: the moment
    // it was scheduled), and the time zone it was made in.
    double fireDate = 0;
    std::string timeZone;
    // None: no alert text, only the sound.
    std::optional<std::string> alertBody;
    std::string soundName = "default";
    int applicationIconBadgeNumber = 0;
    // The desktop's number for it once shown (0: not known).
    std::uint32_t desktopId = 0;

    // Plain JSON, for the user defaults.
    nlohmann::json toJson() const;
    // None for anything that is not an object in that form.
    static std::optional<LocalNotification> fromJson(const nlohmann::json& value);
};

// What the desktop was asked: the arguments of Notify (tests read them from
// a recording service).
struct DesktopNotificationRequest {
    std::string appName;
    std::string summary;
    std::string body;
    std::string soundName;
};

class LocalNotificationCenter {
public:
    static LocalNotificationCenter& shared();

    // Shows `notification` now. Its fire date is set here, and its key
    // unless it has one. `shown`
    // runs on the UI thread with the desktop's number for it (0 when it
    // could not be shown).
    void scheduleLocalNotification(LocalNotification& notification,
                                   std::function<void(std::uint32_t desktopId)> shown = {});
    // Closes it on the desktop (a notification shown by an earlier run is
    // found by its stored desktop number).
    void cancelLocalNotification(const LocalNotification& notification);
    // Closes every notification this run showed, and the desktop numbers in
    // `earlier` (notifications of earlier runs).
    void cancelAllLocalNotifications(const std::vector<std::uint32_t>& earlier = {});

    // The request Notify gets for `notification`.
    static DesktopNotificationRequest requestFor(const LocalNotification& notification);

    // Blocks until every call made so far reached the desktop or failed.
    void waitUntilIdle();
    // Forgets the connection, the notifications shown and the logged
    // failure (tests that start a bus of their own).
    void resetForTesting();
    // How long a call to the desktop may take before it counts as failed
    // (5 s; 0 restores that). Tests of a slow build on a busy machine wait
    // longer for their own recording desktop.
    void setCallTimeoutForTesting(int milliseconds);

private:
    LocalNotificationCenter();
    struct State;
    State* state_;
};

}  // namespace kits
