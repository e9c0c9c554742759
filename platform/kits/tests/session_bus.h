#pragma once
// Test helpers for the desktop's notifications: a session bus of the test's
// own (dbus-daemon with the configuration copied into the build tree) and a
// small notification service on it that records what reaches the desktop.
//
// The bus reports its address on a pipe once it accepts connections, so no
// test guesses or waits; it ends with its guard (and with the test process).

#include <fcntl.h>
#include <gio/gio.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kits::testing {

// The bus configuration in the build tree.
inline std::string sessionBusConfig() { return SHEBAO_TEST_BUS_CONFIG; }

class SessionBus {
public:
    // Starts dbus-daemon; address() is empty when it could not start or
    // did not report its address within `seconds`.
    explicit SessionBus(double seconds = 20) {
        std::string config = "--config-file=" + sessionBusConfig();
        int fds[2];
        // Close-on-exec, so that no other child the process starts meanwhile
        // (the web engine's processes, a desktop opener) keeps the write end
        // open; only the daemon gets it.
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        std::string fd = "--print-address=" + std::to_string(fds[1]);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::fcntl(fds[1], F_SETFD, 0);
            int devnull = ::open("/dev/null", O_WRONLY);
            if (devnull >= 0) ::dup2(devnull, 2);
            ::execlp("dbus-daemon", "dbus-daemon", config.c_str(), "--nofork", fd.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            return;
        }
        address_ = readLine(fds[0], seconds);
        ::close(fds[0]);
    }
    ~SessionBus() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    const std::string& address() const { return address_; }
    // Makes this bus the process's session bus.
    void useAsSessionBus() const { ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1); }

private:
    // The first line on `fd`, waiting at most `seconds` for all of it; empty
    // when it does not come whole in time.
    static std::string readLine(int fd, double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        std::string line;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd wait{fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0) return {};
            char c;
            if (::read(fd, &c, 1) != 1) return {};
            if (c == '\n') return line;
            line += c;
        }
    }

    pid_t pid_ = -1;
    std::string address_;
};

// One call that reached the notification service.
struct DesktopCall {
    std::string method;  // "Notify" or "CloseNotification"
    std::string appName;
    std::uint32_t replacesId = 0;
    std::string summary;
    std::string body;
    std::string soundName;  // the "sound-name" hint
    int expireTimeout = 0;
    std::uint32_t id = 0;  // the number Notify answered, or the one closed
    friend bool operator==(const DesktopCall&, const DesktopCall&) = default;
};

// org.freedesktop.Notifications on `address`, on a thread of its own:
// Notify answers 1, 2, 3 ...; every call is recorded.
class RecordingNotificationService {
public:
    // Waits (real time, at most `seconds`) until the service owns its name
    // or has given up; isReady() says which.
    explicit RecordingNotificationService(const std::string& address, double seconds = 20)
        : address_(address), cancel_(g_cancellable_new()) {
        thread_ = std::thread([this] { run(); });
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return started_; });
    }
    ~RecordingNotificationService() {
        // A thread still connecting or asking for the name gives up now.
        g_cancellable_cancel(cancel_);
        // The loop runs only when the name was owned; else the thread has ended.
        if (isReady()) {
            g_main_context_invoke(
                context_,
                [](gpointer loop) -> gboolean {
                    g_main_loop_quit(static_cast<GMainLoop*>(loop));
                    return G_SOURCE_REMOVE;
                },
                loop_);
        }
        if (thread_.joinable()) thread_.join();
        g_object_unref(cancel_);
    }

    // True once it owns the service's name on the bus.
    bool isReady() const {
        std::lock_guard lock(mutex_);
        return owned_;
    }
    std::vector<DesktopCall> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Waits (real time, at most `seconds`) until `count` calls were recorded.
    bool waitForCalls(size_t count, double seconds = 10) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [&] { return calls_.size() >= count; });
    }

private:
    static constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
  </interface>
</node>)";

    static void methodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<RecordingNotificationService*>(data);
        DesktopCall call;
        call.method = method;
        if (call.method == "Notify") {
            const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
            GVariant* actions = nullptr;
            GVariant* hints = nullptr;
            gint32 timeout = 0;
            guint32 replaces = 0;
            g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions,
                          &hints, &timeout);
            call.appName = app;
            call.replacesId = replaces;
            call.summary = summary;
            call.body = body;
            call.expireTimeout = timeout;
            const gchar* sound = nullptr;
            if (g_variant_lookup(hints, "sound-name", "&s", &sound)) call.soundName = sound;
            g_variant_unref(actions);
            g_variant_unref(hints);
            {
                std::lock_guard lock(self->mutex_);
                call.id = ++self->lastId_;
                self->calls_.push_back(call);
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", call.id));
        } else {
            g_variant_get(parameters, "(u)", &call.id);
            {
                std::lock_guard lock(self->mutex_);
                self->calls_.push_back(call);
            }
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
        self->changed_.notify_all();
    }

    void run() {
        context_ = g_main_context_new();
        g_main_context_push_thread_default(context_);
        loop_ = g_main_loop_new(context_, FALSE);
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
            address_.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, cancel_, nullptr);
        GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
        bool owned = false;
        if (connection && info) {
            static const GDBusInterfaceVTable vtable = {methodCall, nullptr, nullptr, {}};
            g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications", info->interfaces[0],
                                              &vtable, this, nullptr, nullptr);
            GVariant* reply = g_dbus_connection_call_sync(
                connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", "org.freedesktop.Notifications", 4u), G_VARIANT_TYPE("(u)"),
                G_DBUS_CALL_FLAGS_NONE, 5000, cancel_, nullptr);
            if (reply) {
                guint32 result = 0;
                g_variant_get(reply, "(u)", &result);
                owned = result == 1;
                g_variant_unref(reply);
            }
        }
        {
            std::lock_guard lock(mutex_);
            owned_ = owned;
            started_ = true;
        }
        changed_.notify_all();
        if (owned) g_main_loop_run(loop_);
        if (connection) {
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        if (info) g_dbus_node_info_unref(info);
        g_main_context_pop_thread_default(context_);
        // The pointers are left as they are: the destructor read them to stop
        // the loop, and nothing orders that read before a write here.
        g_main_loop_unref(loop_);
        g_main_context_unref(context_);
    }

    std::string address_;
    std::thread thread_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GCancellable* cancel_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool started_ = false;
    bool owned_ = false;
    std::uint32_t lastId_ = 0;
    std::vector<DesktopCall> calls_;
};

}  // namespace kits::testing
