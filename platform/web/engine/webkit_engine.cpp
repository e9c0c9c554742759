// The browser engine module: WebKitGTK rendering offscreen. Each page lives
// in a GTK offscreen window of its own; the application paints it with
// gtk_widget_draw into its cairo canvas, sends it synthetic pointer and key
// events, and runs GLib's default main context from its own loop.
//
// The pages of a run share one web process: every page is made related to
// a view that is never shown and lives as long as the engine, so the
// process outlives each page and the next page starts in it at once. Each
// page keeps its own script globals, session storage, settings and message
// handlers; cookies and local storage belong to the engine's data, as
// before.
//
// Messages from a page reach the application only from its main frame: the
// handler is registered in a script world of its own, which page scripts
// cannot reach, and a script of that world, run in the top frame only,
// hands on what the main frame's document posts to its own window (see
// PageOptions::messageHandlers).
//
// Everything here runs on the thread that called Engine::start().

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/engine/engine_api.h"

namespace webengine {
namespace {

GdkRGBA rgba(double r, double g, double b, double a) { return GdkRGBA{r / 255.0, g / 255.0, b / 255.0, a}; }

std::string processReason(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "exceeded memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "terminated";
    }
    return "ended";
}

// Where the toolkit's warnings and criticals go: the application's log,
// not GLib's own lines on stderr. Set once, before GTK starts; read on
// whichever thread GTK, GLib or the engine complains from.
std::atomic<EngineHost*> toolkitLog{nullptr};
// GLib's own handler, for the messages left to it; another thread may log
// while it is being put here.
std::atomic<GLogFunc> glibHandler{nullptr};

void onToolkitMessage(const gchar* domain, GLogLevelFlags flags, const gchar* message, gpointer data) {
    int level = flags & G_LOG_LEVEL_MASK;
    const char* name = level == G_LOG_LEVEL_ERROR      ? "ERROR"
                       : level == G_LOG_LEVEL_CRITICAL ? "CRITICAL"
                       : level == G_LOG_LEVEL_WARNING  ? "WARNING"
                                                       : nullptr;
    EngineHost* host = toolkitLog.load();
    if (!name || !host) {
        // Messages and debug output keep GLib's handling (G_MESSAGES_DEBUG).
        if (GLogFunc previous = glibHandler.load()) previous(domain, flags, message, data);
        return;
    }
    host->log(std::string(domain && *domain ? domain : "GLib") + "-" + name + ": " + (message ? message : ""));
}

class WebKitPage;

class WebKitEngine final : public Engine {
public:
    ~WebKitEngine() override = default;

    bool start(const EngineOptions& options, EngineHost* host, std::string* error) override {
        host_ = host;
        // A whole scale renders the page sharply at the window's pixels;
        // GTK reads it once, when it starts.
        double whole = std::round(options.scale);
        if (whole >= 2 && std::abs(whole - options.scale) < 1e-9 && !std::getenv("GDK_SCALE")) {
            std::string value = std::to_string(static_cast<int>(whole));
            ::setenv("GDK_SCALE", value.c_str(), 0);
        }
        if (!toolkitLog.exchange(host)) glibHandler.store(g_log_set_default_handler(onToolkitMessage, nullptr));
        // GTK's accessibility bridge would publish windows nobody sees (the
        // pages are painted into our own window), and on a session bus
        // without the accessibility service it only warns.
        ::setenv("NO_AT_BRIDGE", "1", 0);
        // The pages are drawn by our window; GTK must never take over the
        // process on an X error or parse our command line.
        if (!gtk_init_check(nullptr, nullptr)) {
            if (error) *error = "GTK cannot open the display";
            return false;
        }
        if (options.dataDirectory.empty()) {
            context_ = webkit_web_context_new_ephemeral();
        } else {
            WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
                "base-data-directory", options.dataDirectory.c_str(), "base-cache-directory",
                options.cacheDirectory.empty() ? nullptr : options.cacheDirectory.c_str(), nullptr);
            context_ = webkit_web_context_new_with_website_data_manager(data);
            g_object_unref(data);
        }
        // Local documents: no page cache, a small memory cache.
        webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
        main_ = g_main_context_default();
        acquired_ = g_main_context_acquire(main_);
        return true;
    }

    std::unique_ptr<Page> createPage(const PageOptions& options) override;

    void prepare(std::vector<struct pollfd>& fds, int& timeoutMs) override {
        if (!main_) return;
        if (!acquired_) acquired_ = g_main_context_acquire(main_);
        gint priority = 0;
        if (g_main_context_prepare(main_, &priority)) timeoutMs = 0;
        gint glibTimeout = -1;
        for (;;) {
            gint n = g_main_context_query(main_, priority, &glibTimeout, gfds_.data(),
                                          static_cast<gint>(gfds_.size()));
            if (n <= static_cast<gint>(gfds_.size())) {
                gfds_.resize(static_cast<size_t>(n));
                break;
            }
            gfds_.resize(static_cast<size_t>(n));
        }
        priority_ = priority;
        if (glibTimeout >= 0 && (timeoutMs < 0 || glibTimeout < timeoutMs)) timeoutMs = glibTimeout;
        for (const GPollFD& g : gfds_) fds.push_back({g.fd, static_cast<short>(g.events), 0});
        prepared_ = true;
    }

    void dispatch(struct pollfd* fds, size_t count) override {
        if (!prepared_) return;
        prepared_ = false;
        for (size_t i = 0; i < gfds_.size() && i < count; ++i)
            gfds_[i].revents = static_cast<gushort>(fds[i].revents);
        if (g_main_context_check(main_, priority_, gfds_.data(), static_cast<gint>(gfds_.size())))
            g_main_context_dispatch(main_);
    }

    void wakeUp() override {
        if (main_) g_main_context_wakeup(main_);
    }

    WebKitWebContext* context() const { return context_; }
    EngineHost* host() const { return host_; }

    // The view every page is made related to, so that all share its web
    // process: never loaded, never shown, made with the first page. When
    // the process ends, the next page starts a new one that the later
    // pages share again. A process keeps the time zone it started with, so
    // once the process's TZ has changed the next page starts a new one too.
    WebKitWebView* processAnchor() {
        const char* tz = std::getenv("TZ");
        std::string zone = tz ? std::string("=") + tz : std::string();
        if (anchor_ && zone != anchorZone_) {
            g_object_unref(anchor_);
            anchor_ = nullptr;
        }
        if (!anchor_) {
            anchorZone_ = zone;
            WebKitSettings* settings = webkit_settings_new();
            webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
            anchor_ = WEBKIT_WEB_VIEW(
                g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "settings", settings, nullptr));
            g_object_unref(settings);
            g_object_ref_sink(anchor_);
        }
        return anchor_;
    }

private:
    EngineHost* host_ = nullptr;
    WebKitWebContext* context_ = nullptr;
    WebKitWebView* anchor_ = nullptr;
    std::string anchorZone_;  // "=" and the TZ it was made under; "" without one
    GMainContext* main_ = nullptr;
    bool acquired_ = false;
    bool prepared_ = false;
    gint priority_ = 0;
    std::vector<GPollFD> gfds_ = std::vector<GPollFD>(16);
};

class WebKitPage final : public Page {
public:
    WebKitPage(WebKitEngine& engine, const PageOptions& options) : engine_(engine) {
        ucm_ = webkit_user_content_manager_new();
        handlers_ = options.messageHandlers;
        if (!handlers_.empty()) addMainFrameBridge();
        for (const std::string& source : options.userScripts) {
            WebKitUserScript* script =
                webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
            webkit_user_content_manager_add_script(ucm_, script);
            webkit_user_script_unref(script);
        }
        WebKitSettings* settings = webkit_settings_new();
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        webkit_settings_set_enable_javascript(settings, options.javascript);
        webkit_settings_set_enable_javascript_markup(settings, options.javascriptMarkup);
        webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
        webkit_settings_set_enable_developer_extras(settings, FALSE);
        webkit_settings_set_enable_page_cache(settings, FALSE);
        webkit_settings_set_enable_smooth_scrolling(settings, FALSE);
        view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", engine.processAnchor(),
                                             "user-content-manager", ucm_, "settings", settings, nullptr));
        g_object_unref(settings);
        g_object_ref_sink(view_);
        setBackground(options.background[0], options.background[1], options.background[2], options.background[3]);

        g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
        g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
        g_signal_connect(view_, "load-failed", G_CALLBACK(onLoadFailed), this);
        g_signal_connect(view_, "web-process-terminated", G_CALLBACK(onTerminated), this);
        g_signal_connect(view_, "size-allocate", G_CALLBACK(onSizeAllocate), this);

        host_ = gtk_offscreen_window_new();
        g_signal_connect(host_, "damage-event", G_CALLBACK(onDamage), this);
        gtk_container_add(GTK_CONTAINER(host_), GTK_WIDGET(view_));
        setSize(options.width, options.height);
        gtk_widget_show_all(host_);
    }

    ~WebKitPage() override {
        listener_ = nullptr;
        g_signal_handlers_disconnect_by_data(view_, this);
        g_signal_handlers_disconnect_by_data(host_, this);
        g_signal_handlers_disconnect_by_data(ucm_, this);
        if (!handlers_.empty())
            webkit_user_content_manager_unregister_script_message_handler_in_world(ucm_, kBridgeHandler, kBridgeWorld);
        for (auto* pending : pending_) pending->page = nullptr;
        // Destroying the offscreen window ends the page (its process stays
        // for the next one).
        gtk_widget_destroy(host_);
        g_object_unref(view_);
        g_object_unref(ucm_);
    }

    void setListener(PageListener* listener) override { listener_ = listener; }
    void loadUri(const std::string& uri) override { webkit_web_view_load_uri(view_, uri.c_str()); }
    void loadHtml(const std::string& html, const std::string& baseUri) override {
        webkit_web_view_load_html(view_, html.c_str(), baseUri.empty() ? nullptr : baseUri.c_str());
    }
    void reload() override { webkit_web_view_reload(view_); }
    void stop() override { webkit_web_view_stop_loading(view_); }
    std::string uri() const override {
        const char* u = webkit_web_view_get_uri(view_);
        return u ? u : "";
    }
    bool isLoading() const override { return webkit_web_view_is_loading(view_); }

    void setSize(double width, double height) override {
        int w = std::max(1, static_cast<int>(std::lround(width)));
        int h = std::max(1, static_cast<int>(std::lround(height)));
        gtk_widget_set_size_request(GTK_WIDGET(view_), w, h);
        gtk_window_resize(GTK_WINDOW(host_), w, h);
        // Allocated now, not on GTK's next layout pass: a frame painted in
        // between would draw a view that still waits for its allocation.
        if (gtk_widget_get_visible(host_)) gtk_container_check_resize(GTK_CONTAINER(host_));
    }

    void setBackground(double r, double g, double b, double a) override {
        GdkRGBA color = rgba(r, g, b, a);
        webkit_web_view_set_background_color(view_, &color);
    }

    bool draw(cairo_t* cr) override {
        // GTK carries out a queued resize in the layout phase of its own
        // frame cycle, on its own clock, and the engine queues one each time
        // a load starts. Our frames come on the window's clock, so the
        // layout is done here first, as GTK's frame does before it paints
        // (drawing a widget that waits for its allocation draws nothing and
        // makes GTK complain). Nothing to lay out costs next to nothing.
        if (gtk_widget_get_visible(host_)) gtk_container_check_resize(GTK_CONTAINER(host_));
        if (!allocated_) return false;
        gtk_widget_draw(GTK_WIDGET(view_), cr);
        return true;
    }

    struct Pending {
        WebKitPage* page;
        std::function<void(const ScriptValue&)> done;
    };

    void evaluate(const std::string& script, std::function<void(const ScriptValue&)> done) override {
        auto* pending = new Pending{this, std::move(done)};
        pending_.push_back(pending);
        webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, onEvaluated,
                                            pending);
    }

    void whenRendered(std::function<void(bool)> done) override {
        // The page's next rendering update runs the animation frame; a task
        // queued from it runs once that update is over, its painted frame
        // already sent. Drawn without acceleration, that frame travels on
        // the same channel as the answer and ahead of it, so when the answer
        // is here the frame is in the view. Run in a script world of its
        // own, where a page's scripts cannot replace the functions used.
        static const char* body =
            "return new Promise(function (done) {"
            "  requestAnimationFrame(function () { setTimeout(function () { done(true); }, 0); });"
            "});";
        auto* pending = new Pending{this, [done = std::move(done)](const ScriptValue& value) {
                                        done(value.ok && value.value == "true");
                                    }};
        pending_.push_back(pending);
        webkit_web_view_call_async_javascript_function(view_, body, -1, nullptr, "shebao-rendering", nullptr,
                                                       nullptr, onRendered, pending);
    }

    void pointerDown(double x, double y) override {
        pointerMove(x, y, false);
        button(GDK_BUTTON_PRESS, x, y);
    }
    void pointerMove(double x, double y, bool pressed) override {
        GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
        event->motion.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(view_))));
        event->motion.send_event = TRUE;
        event->motion.time = GDK_CURRENT_TIME;
        event->motion.x = x;
        event->motion.y = y;
        event->motion.x_root = x;
        event->motion.y_root = y;
        event->motion.state = pressed ? GDK_BUTTON1_MASK : 0;
        gdk_event_set_device(event, pointer());
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    void pointerUp(double x, double y) override { button(GDK_BUTTON_RELEASE, x, y); }

    void scroll(double x, double y, double dx, double dy) override {
        GdkEvent* event = gdk_event_new(GDK_SCROLL);
        event->scroll.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(view_))));
        event->scroll.send_event = TRUE;
        event->scroll.time = GDK_CURRENT_TIME;
        event->scroll.x = x;
        event->scroll.y = y;
        event->scroll.x_root = x;
        event->scroll.y_root = y;
        event->scroll.direction = GDK_SCROLL_SMOOTH;
        // Smooth deltas count in steps of about 40 pixels... in the page's
        // own measure; a step per point of finger travel is too fast, so
        // the travel is divided by that step.
        event->scroll.delta_x = dx / kScrollStep;
        event->scroll.delta_y = dy / kScrollStep;
        gdk_event_set_device(event, pointer());
        gtk_main_do_event(event);
        gdk_event_free(event);
    }

    void focus(bool in) override {
        if (in) gtk_widget_grab_focus(GTK_WIDGET(view_));
        // Sent to the view itself: sent to the offscreen toplevel, GTK would
        // treat it as an X window.
        GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
        event->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(view_))));
        event->focus_change.send_event = TRUE;
        event->focus_change.in = in ? TRUE : FALSE;
        gtk_widget_send_focus_change(GTK_WIDGET(view_), event);
        gdk_event_free(event);
    }

    void insertText(const std::string& utf8) override {
        webkit_web_view_execute_editing_command_with_argument(view_, "InsertText", utf8.c_str());
    }

    void pressKey(const std::string& name) override {
        guint keyval = gdk_keyval_from_name(name.c_str());
        if (keyval == GDK_KEY_VoidSymbol || keyval == 0) return;
        key(GDK_KEY_PRESS, keyval);
        key(GDK_KEY_RELEASE, keyval);
    }

private:
    static constexpr double kScrollStep = 40.0;
    // The script world of the main frame's bridge and its one handler.
    static constexpr const char* kBridgeWorld = "shebao-bridge";
    static constexpr const char* kBridgeHandler = "mainFrame";

    // The bridge's script, run in its own world at the start of every
    // document of the top frame: a message that the document posted to its
    // own window goes on as [handler, body, true, address]; one posted to it
    // from a sub-frame as [handler, null, false, address].
    static std::string bridgeScript() {
        return std::string("(function () {"
                           "  var bridge = window.webkit.messageHandlers.") +
               kBridgeHandler +
               ";"
               "  window.addEventListener('message', function (event) {"
               "    var data = event.data;"
               "    if (!data || typeof data !== 'object' || typeof data['" +
               kMessageHandlerKey +
               "'] !== 'string') return;"
               "    var own = event.source === window;"
               "    bridge.postMessage([data['" +
               kMessageHandlerKey +
               "'], own ? data.body : null, own, String(location.href)]);"
               "  }, true);"
               "})();";
    }

    void addMainFrameBridge() {
        std::string signal = std::string("script-message-received::") + kBridgeHandler;
        // Connected before the handler is registered, so no early message is lost.
        g_signal_connect(ucm_, signal.c_str(), G_CALLBACK(onBridgeMessage), this);
        webkit_user_content_manager_register_script_message_handler_in_world(ucm_, kBridgeHandler, kBridgeWorld);
        WebKitUserScript* script =
            webkit_user_script_new_for_world(bridgeScript().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr);
        webkit_user_content_manager_add_script(ucm_, script);
        webkit_user_script_unref(script);
    }

    static GdkDevice* pointer() {
        GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
        return seat ? gdk_seat_get_pointer(seat) : nullptr;
    }
    static GdkDevice* keyboard() {
        GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
        return seat ? gdk_seat_get_keyboard(seat) : nullptr;
    }

    void button(GdkEventType type, double x, double y) {
        GdkEvent* event = gdk_event_new(type);
        event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(view_))));
        event->button.send_event = TRUE;
        event->button.time = GDK_CURRENT_TIME;
        event->button.x = x;
        event->button.y = y;
        event->button.x_root = x;
        event->button.y_root = y;
        event->button.button = 1;
        event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
        gdk_event_set_device(event, pointer());
        gtk_main_do_event(event);
        gdk_event_free(event);
    }

    void key(GdkEventType type, guint keyval) {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(host_)));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = keyval;
        GdkKeymapKey* keys = nullptr;
        gint n = 0;
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                              &n) &&
            n > 0) {
            event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
            event->key.group = static_cast<guint8>(keys[0].group);
        }
        g_free(keys);
        gdk_event_set_device(event, keyboard());
        gtk_main_do_event(event);
        gdk_event_free(event);
    }

    // The value of a finished evaluation: strings as they are, the rest as JSON.
    static ScriptValue valueOf(JSCValue* value, GError* error) {
        ScriptValue out;
        if (value) {
            out.ok = true;
            if (jsc_value_is_string(value)) {
                char* text = jsc_value_to_string(value);
                out.value = text ? text : "";
                g_free(text);
            } else if (jsc_value_is_undefined(value)) {
                out.value = "undefined";
            } else {
                char* json = jsc_value_to_json(value, 0);
                out.value = json ? json : "null";
                g_free(json);
            }
            g_object_unref(value);
        } else {
            out.error = error && error->message ? error->message : "the script failed";
        }
        if (error) g_error_free(error);
        return out;
    }

    // Hands `out` to the caller, unless its page has gone.
    static void complete(Pending* pending, const ScriptValue& out) {
        WebKitPage* page = pending->page;
        if (page) {
            auto& list = page->pending_;
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (*it == pending) {
                    list.erase(it);
                    break;
                }
            }
            if (pending->done) pending->done(out);
        }
        delete pending;
    }

    static void onEvaluated(GObject* object, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object), result, &error);
        complete(static_cast<Pending*>(data), valueOf(value, error));
    }

    static void onRendered(GObject* object, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(object), result, &error);
        complete(static_cast<Pending*>(data), valueOf(value, error));
    }

    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data) {
        auto* self = static_cast<WebKitPage*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return decideResponse(self, WEBKIT_RESPONSE_POLICY_DECISION(decision));
        auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const char* uri = webkit_uri_request_get_uri(request);
        bool allowed = self->listener_ && uri && self->listener_->pageShouldNavigate(uri);
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            // No second window: a page asking for one gets the navigation in place.
            if (allowed) webkit_web_view_load_request(self->view_, request);
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        if (allowed)
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    // A frame's document has arrived. Only here does the engine tell the
    // main frame from a sub-frame: a sub-frame's document the listener does
    // not want is not shown (its request was made, nothing of it runs).
    static gboolean decideResponse(WebKitPage* self, WebKitResponsePolicyDecision* decision) {
        if (webkit_response_policy_decision_is_main_frame_main_resource(decision)) return FALSE;
        WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
        const char* uri = response ? webkit_uri_response_get_uri(response) : nullptr;
        if (self->listener_ && uri && self->listener_->pageShouldShowSubframe(uri)) return FALSE;
        webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
        return TRUE;
    }

    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<WebKitPage*>(data);
        if (!self->listener_) return;
        if (event == WEBKIT_LOAD_STARTED) self->listener_->pageDidStartLoad();
        if (event == WEBKIT_LOAD_FINISHED) {
            if (self->failed_) {
                self->failed_ = false;
                return;
            }
            self->listener_->pageDidFinishLoad();
        }
    }

    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
        auto* self = static_cast<WebKitPage*>(data);
        // A navigation refused by the policy is no failure of the page.
        if (error && error->domain == WEBKIT_POLICY_ERROR &&
            error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)
            return TRUE;
        self->failed_ = true;
        if (self->listener_)
            self->listener_->pageDidFailLoad(uri ? uri : "", error && error->message ? error->message : "");
        return TRUE;  // no error page of the engine's own
    }

    static void onTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
        auto* self = static_cast<WebKitPage*>(data);
        if (self->listener_) self->listener_->pageProcessDidTerminate(processReason(reason));
    }

    static void onSizeAllocate(GtkWidget*, GdkRectangle*, gpointer data) {
        auto* self = static_cast<WebKitPage*>(data);
        self->allocated_ = true;
        if (self->listener_) self->listener_->pageNeedsDisplay();
    }

    static gboolean onDamage(GtkWidget*, GdkEvent*, gpointer data) {
        auto* self = static_cast<WebKitPage*>(data);
        self->allocated_ = true;
        if (self->listener_) self->listener_->pageNeedsDisplay();
        return FALSE;
    }

    static std::string textAt(JSCValue* list, guint index) {
        JSCValue* value = jsc_value_object_get_property_at_index(list, index);
        std::string out;
        if (value && jsc_value_is_string(value)) {
            char* text = jsc_value_to_string(value);
            out = text ? text : "";
            g_free(text);
        }
        if (value) g_object_unref(value);
        return out;
    }

    static void onBridgeMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
        auto* self = static_cast<WebKitPage*>(data);
        JSCValue* message = webkit_javascript_result_get_js_value(result);
        if (!message || !jsc_value_is_array(message)) return;
        std::string handler = textAt(message, 0);
        JSCValue* own = jsc_value_object_get_property_at_index(message, 2);
        bool fromMainFrame = own && jsc_value_is_boolean(own) && jsc_value_to_boolean(own);
        if (own) g_object_unref(own);
        // The page chose the name: the log gets a short, plain copy.
        std::string shown = handler.substr(0, 64);
        for (char& c : shown)
            if (c < 0x20 || c > 0x7e || c == '"') c = '?';
        if (!fromMainFrame) {
            self->engine_.host()->log("a message to \"" + shown + "\" from a sub-frame was dropped");
            return;
        }
        if (std::find(self->handlers_.begin(), self->handlers_.end(), handler) == self->handlers_.end()) {
            self->engine_.host()->log("a message to the unknown handler \"" + shown + "\" was dropped");
            return;
        }
        JSCValue* body = jsc_value_object_get_property_at_index(message, 1);
        char* json = body ? jsc_value_to_json(body, 0) : nullptr;
        std::string text = json ? json : "null";
        g_free(json);
        if (body) g_object_unref(body);
        if (self->listener_) self->listener_->pageDidPostMessage(handler, text, textAt(message, 3));
    }

    WebKitEngine& engine_;
    PageListener* listener_ = nullptr;
    WebKitUserContentManager* ucm_ = nullptr;
    WebKitWebView* view_ = nullptr;
    GtkWidget* host_ = nullptr;
    std::vector<std::string> handlers_;
    std::vector<Pending*> pending_;
    bool allocated_ = false;
    bool failed_ = false;
};

std::unique_ptr<Page> WebKitEngine::createPage(const PageOptions& options) {
    if (!context_) return nullptr;
    return std::make_unique<WebKitPage>(*this, options);
}

}  // namespace
}  // namespace webengine

extern "C" __attribute__((visibility("default"))) webengine::Engine* shebao_web_engine_create(int apiVersion) {
    if (apiVersion != webengine::kApiVersion) return nullptr;
    return new webengine::WebKitEngine();
}
