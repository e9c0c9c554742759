/*
 * Shows local notifications as desktop notifications over the session D-Bus, through GIO and the
 * freedesktop Notifications interface. LocalNotification converts to and from JSON; the center
 * turns one into a DesktopNotificationRequest on the caller's thread and queues the blocking call
 * on State's operation queue, which owns the bus connection and a map from each notification's key
 * to the desktop's number for it. Cancelling reads and empties that map on the same queue.
 * Failures are logged and give a desktop number of 0.
 */
#include "platform/kits/local_notifications.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/base/dates.h"
#include "platform/base/dispatch.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/base/text.h"

namespace kits {
namespace {

using Json = nlohmann::json;

// The bus name, object path and interface of the desktop's notification service.
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// How long a call waits for the desktop's answer.
constexpr int kCallTimeoutMs = 5000;

// A leading ':' in TZ is dropped, so ":UTC" gives "UTC"; with TZ unset or empty the name is
// "localtime".
std::string defaultZoneName() {
    const char* tz = std::getenv("TZ");
    if (tz && *tz) return *tz == ':' ? std::string(tz + 1) : std::string(tz);
    return "localtime";
}

// The session bus's address: the environment's, else the user's bus socket.
std::optional<std::string> sessionBusAddress() {
    // A bus file in the runtime directory that exists but is not a socket is not used; with
    // neither source there is no bus.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return std::string(address);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        std::string socket = std::string(runtime) + "/bus";
        struct stat st {};
        if (::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return "unix:path=" + socket;
    }
    return std::nullopt;
}

// Falls back to a fixed text when there is no error or message, and keeps at most 200 bytes for
// the log.
std::string errorText(GError* error) {
    std::string text = error && error->message ? error->message : "unknown error";
    if (text.size() > 200) text.resize(200);
    return text;
}

}  // namespace

Json LocalNotification::toJson() const {
    Json out = Json::object();
    out["key"] = key;
    out["fireDate"] = fireDate;
    out["timeZone"] = timeZone;
    // A missing body is stored as null, which fromJson reads back as no body.
    out["alertBody"] = alertBody ? Json(*alertBody) : Json(nullptr);
    out["soundName"] = soundName;
    out["applicationIconBadgeNumber"] = applicationIconBadgeNumber;
    out["desktopId"] = desktopId;
    return out;
}

// Only key is required, and only as a string; other fields that are missing or of the wrong type
// keep their defaults, with the time zone empty and the sound "default".
std::optional<LocalNotification> LocalNotification::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    LocalNotification n;
    auto text = [&](const char* name) -> std::optional<std::string> {
        auto it = value.find(name);
        if (it == value.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    auto key = text("key");
    if (!key) return std::nullopt;
    n.key = *key;
    if (auto it = value.find("fireDate"); it != value.end() && it->is_number()) n.fireDate = it->get<double>();
    n.timeZone = text("timeZone").value_or("");
    n.alertBody = text("alertBody");
    n.soundName = text("soundName").value_or("default");
    if (auto it = value.find("applicationIconBadgeNumber"); it != value.end() && it->is_number_integer())
        n.applicationIconBadgeNumber = static_cast<int>(it->get<long long>());
    if (auto it = value.find("desktopId"); it != value.end() && it->is_number_unsigned()) {
        auto id = it->get<unsigned long long>();
        // A desktop number that does not fit 32 bits becomes 0, the value for none.
        n.desktopId = id <= 0xffffffffull ? static_cast<std::uint32_t>(id) : 0;
    }
    return n;
}

// Everything below is touched by the operations of `queue` only, one at a
// time, except what the mutex guards.
struct LocalNotificationCenter::State {
    // The queue runs the blocking bus calls off the caller's thread.
    std::shared_ptr<platform::dispatch::OperationQueue> queue = platform::dispatch::OperationQueue::create();
    GDBusConnection* connection = nullptr;
    // Atomic because the testing hooks write these from the caller's thread while operations read
    // them.
    std::atomic<bool> reportedNoBus{false};
    std::atomic<int> callTimeoutMs{kCallTimeoutMs};
    // Desktop numbers of the notifications this run showed, by key.
    std::map<std::string, std::uint32_t> shown;

    // The connection, made on first use and again after it was lost.
    GDBusConnection* bus() {
        // An open connection is reused; a closed one is released and a new one made, so the first
        // call after the bus was lost tries again.
        if (connection && !g_dbus_connection_is_closed(connection)) return connection;
        if (connection) {
            g_object_unref(connection);
            connection = nullptr;
        }
        auto address = sessionBusAddress();
        if (!address) {
            // Both kinds of failure share this flag, so only the first is logged until
            // resetForTesting clears it.
            if (!reportedNoBus.exchange(true))
                platform::log("notifications: no session bus, notifications are not shown");
            return nullptr;
        }
        GError* error = nullptr;
        // Connects as a client and registers with the message bus, blocking the queue until that
        // succeeds or fails.
        connection = g_dbus_connection_new_for_address_sync(
            address->c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (!connection) {
            if (!reportedNoBus.exchange(true))
                platform::log("notifications: the session bus cannot be reached (" + errorText(error) +
                              "), notifications are not shown");
            g_clear_error(&error);
            return nullptr;
        }
        // The process goes on when the bus goes away.
        g_dbus_connection_set_exit_on_close(connection, FALSE);
        return connection;
    }

    // Returns the desktop's number for the new notification, or 0 when there is no bus or the call
    // fails.
    std::uint32_t notify(const DesktopNotificationRequest& request) {
        GDBusConnection* c = bus();
        if (!c) return 0;
        GVariantBuilder hints;
        g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
        // The only hint sent is the sound, and only when one is named.
        if (!request.soundName.empty())
            g_variant_builder_add(&hints, "{sv}", "sound-name", g_variant_new_string(request.soundName.c_str()));
        // In order: the app name, 0 to make a new notification rather than replace one, no icon,
        // summary, body, no actions, the hints, and -1 to leave the expiry to the desktop.
        GVariant* parameters =
            g_variant_new("(susss@as@a{sv}i)", request.appName.c_str(), 0u, "", request.summary.c_str(),
                          request.body.c_str(), g_variant_new_strv(nullptr, 0), g_variant_builder_end(&hints), -1);
        GError* error = nullptr;
        // Waits at most callTimeoutMs and expects a single unsigned number back.
        GVariant* reply = g_dbus_connection_call_sync(c, kService, kPath, kInterface, "Notify", parameters,
                                                      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
                                                      callTimeoutMs, nullptr, &error);
        if (!reply) {
            platform::log("notifications: the desktop did not take the notification (" + errorText(error) + ")");
            g_clear_error(&error);
            return 0;
        }
        guint32 id = 0;
        g_variant_get(reply, "(u)", &id);
        g_variant_unref(reply);
        return id;
    }

    void close(std::uint32_t id) {
        // 0 stands for no notification, so nothing is sent.
        if (id == 0) return;
        GDBusConnection* c = bus();
        if (!c) return;
        GError* error = nullptr;
        // No reply type is checked; only failure is logged.
        GVariant* reply = g_dbus_connection_call_sync(c, kService, kPath, kInterface, "CloseNotification",
                                                      g_variant_new("(u)", id), nullptr, G_DBUS_CALL_FLAGS_NONE,
                                                      callTimeoutMs, nullptr, &error);
        if (reply) {
            g_variant_unref(reply);
        } else {
            platform::log("notifications: closing a notification failed (" + errorText(error) + ")");
            g_clear_error(&error);
        }
    }
};

LocalNotificationCenter& LocalNotificationCenter::shared() {
    static LocalNotificationCenter* center = new LocalNotificationCenter();  // lives until the process ends
    return *center;
}

LocalNotificationCenter::LocalNotificationCenter() : state_(new State()) {}

DesktopNotificationRequest LocalNotificationCenter::requestFor(const LocalNotification& n) {
    DesktopNotificationRequest request;
    // The summary is the app name from the settings, the body the alert text or empty.
    request.appName = platform::settings().string("app.name");
    request.summary = request.appName;
    request.body = n.alertBody.value_or("");
    // The phone's default sound is the desktop's sound of a new message.
    if (n.soundName == "default")
        request.soundName = "message-new-instant";
    else
        request.soundName = n.soundName;
    return request;
}

void LocalNotificationCenter::scheduleLocalNotification(LocalNotification& notification,
                                                        std::function<void(std::uint32_t)> shown) {
    // The caller's notification is filled in place: a missing key gets a fresh UUID, the fire date
    // becomes now, an empty time zone gets the process's zone, and the desktop number is 0.
    if (notification.key.empty()) notification.key = platform::uuidString();
    notification.fireDate = platform::Date::now().secondsSince1970;
    if (notification.timeZone.empty()) notification.timeZone = defaultZoneName();
    notification.desktopId = 0;
    // Key and request are copied into the operation so it never reads the caller's notification.
    State* state = state_;
    std::string key = notification.key;
    DesktopNotificationRequest request = requestFor(notification);
    state->queue->addOperation([state, key, request, shown = std::move(shown)] {
        std::uint32_t id = state->notify(request);
        if (id) state->shown[key] = id;
        // The callback runs on the main queue with the desktop number, 0 when nothing was shown.
        if (shown) platform::dispatch::mainAsync([shown, id] { shown(id); });
    });
}

void LocalNotificationCenter::cancelLocalNotification(const LocalNotification& notification) {
    State* state = state_;
    std::string key = notification.key;
    std::uint32_t stored = notification.desktopId;
    // The stored desktopId is used only when this run recorded no number for the key, such as one
    // shown by an earlier run; the key's entry is removed either way.
    state->queue->addOperation([state, key, stored] {
        std::uint32_t id = stored;
        if (auto it = state->shown.find(key); it != state->shown.end()) {
            id = it->second;
            state->shown.erase(it);
        }
        state->close(id);
    });
}

void LocalNotificationCenter::cancelAllLocalNotifications(const std::vector<std::uint32_t>& earlier) {
    State* state = state_;
    state->queue->addOperation([state, earlier] {
        // The set merges the given numbers with this run's, so a number in both is closed once;
        // the run's map is emptied.
        std::set<std::uint32_t> ids(earlier.begin(), earlier.end());
        for (auto& [key, id] : state->shown) ids.insert(id);
        state->shown.clear();
        for (std::uint32_t id : ids) state->close(id);
    });
}

// Blocks the caller until every queued operation has finished.
void LocalNotificationCenter::waitUntilIdle() { state_->queue->waitUntilAllOperationsAreFinished(); }

void LocalNotificationCenter::resetForTesting() {
    // Waits first so no queued call uses the connection while it is closed here.
    waitUntilIdle();
    if (state_->connection) {
        g_dbus_connection_close_sync(state_->connection, nullptr, nullptr);
        g_object_unref(state_->connection);
        state_->connection = nullptr;
    }
    state_->shown.clear();
    state_->reportedNoBus = false;
}

void LocalNotificationCenter::setCallTimeoutForTesting(int milliseconds) {
    // Zero or a negative value restores the 5000 ms default.
    state_->callTimeoutMs = milliseconds > 0 ? milliseconds : kCallTimeoutMs;
}

}  // namespace kits
