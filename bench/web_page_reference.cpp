// The reference of the web page benchmark: the least a program does to show
// a local page with WebKitGTK offscreen. It starts GTK, makes a view in an
// offscreen window, loads the page and, once the load has finished and the
// page's first frame has reached the view, draws it into a cairo surface;
// then it reloads the page in the same view and waits for it drawn again.
//   web_page_reference FILE
// prints "main MONOTONIC drawn MONOTONIC reload MILLISECONDS": the system's
// monotonic clock (in seconds) when main() began and when the page was first
// drawn, so that the caller can measure from before it started this program
// too, and the reload's time.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

bool loaded = false;
bool rendered = false;

double monotonic() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer) {
    if (event == WEBKIT_LOAD_FINISHED) loaded = true;
}

void onRendered(GObject* view, GAsyncResult* result, gpointer) {
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
    if (value) g_object_unref(value);
    rendered = true;
}

void runUntil(bool& flag) {
    while (!flag) g_main_context_iteration(nullptr, TRUE);
}

// Loaded, rendered (the same wait as the application's: a task after the
// next animation frame) and drawn once.
void waitUntilDrawn(WebKitWebView* view) {
    loaded = false;
    runUntil(loaded);
    rendered = false;
    webkit_web_view_call_async_javascript_function(
        view, "return new Promise(function (done) { requestAnimationFrame(function () { setTimeout(done, 0); }); });",
        -1, nullptr, "reference", nullptr, nullptr, onRendered, nullptr);
    runUntil(rendered);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 2, 2);
    gtk_widget_draw(GTK_WIDGET(view), cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace

int main(int argc, char** argv) {
    double started = monotonic();
    if (argc < 2) return 2;
    if (!gtk_init_check(nullptr, nullptr)) return 1;
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings, nullptr));
    GtkWidget* host = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(host), GTK_WIDGET(view));
    gtk_widget_set_size_request(GTK_WIDGET(view), 375, 667);
    gtk_widget_show_all(host);
    g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), nullptr);
    char* uri = g_filename_to_uri(argv[1], nullptr, nullptr);
    if (!uri) return 1;
    webkit_web_view_load_uri(view, uri);
    waitUntilDrawn(view);
    double drawn = monotonic();
    webkit_web_view_reload(view);
    waitUntilDrawn(view);
    double reload = (monotonic() - drawn) * 1000;
    std::printf("main %.6f drawn %.6f reload %.3f\n", started, drawn, reload);
    std::fflush(stdout);
    g_free(uri);
    return 0;
}
