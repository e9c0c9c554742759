#include "platform/shell/phone_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/base/run_loop.h"
#include "platform/shell/sdl_library.h"

namespace shell {
namespace {

// SDL, once a window (or the display's size) has loaded it: every call
// below runs after a successful sdlLibrary().
const SdlLibrary& sdl() { return *sdlLibrary(); }

// The user event that wakes a waiting window loop; registered once.
Uint32 wakeEventType() {
    static const Uint32 type = sdl().RegisterEvents(1);
    return type;
}

// The model's key for an SDL key; none for keys it has no use for.
std::optional<ui::KeyStroke> keyStrokeOf(SDL_Keycode sym, Uint16 mod) {
    ui::KeyStroke key;
    key.shift = (mod & KMOD_SHIFT) != 0;
    key.control = (mod & KMOD_CTRL) != 0;
    switch (sym) {
    case SDLK_TAB:
        key.code = ui::Key::Tab;
        return key;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        key.code = ui::Key::Return;
        return key;
    case SDLK_ESCAPE:
        key.code = ui::Key::Escape;
        return key;
    case SDLK_BACKSPACE:
        key.code = ui::Key::Backspace;
        return key;
    case SDLK_KP_PLUS:
        key.character = '+';
        return key;
    case SDLK_KP_MINUS:
        key.character = '-';
        return key;
    default:
        // Printable keys are their own character (letters in lower case).
        if (sym > ' ' && sym < 0x7f) {
            key.character = static_cast<char>(sym);
            return key;
        }
        return std::nullopt;
    }
}

}  // namespace

struct PhoneWindow::Native {
    SDL_Window* window = nullptr;
};

// The run loop's event source while the window is installed.
class PhoneWindow::Source final : public platform::EventSource {
public:
    explicit Source(PhoneWindow* window) : window_(window) {}

    void waitForWork(std::optional<platform::Duration> timeout) override {
        if (!window_) return;
        // After a repaint the loop checks its condition again before it
        // waits: a nested run may be waiting for the screen to be shown.
        if (window_->paintIfNeeded()) return;
        int ms = -1;
        if (timeout) {
            // Round up so a wait of less than a millisecond does not spin.
            auto count = std::chrono::ceil<std::chrono::milliseconds>(*timeout).count();
            ms = static_cast<int>(std::min<long long>(count, 1 << 30));
        }
        window_->waitAndHandle(ms);
    }

    void wake() override {
        // One pending wake event is enough; the flag keeps a burst of posts
        // from filling SDL's queue.
        if (pending_.exchange(true)) return;
        SDL_Event event{};
        event.type = wakeEventType();
        if (sdl().PushEvent(&event) != 1) pending_ = false;
    }

    void woken() { pending_ = false; }
    void detach() { window_ = nullptr; }

private:
    PhoneWindow* window_;
    std::atomic<bool> pending_{false};
};

namespace {

// Room for the window manager's frame and title bar around the window.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 64;
constexpr int kTitleBarHeight = 40;

}  // namespace

bool usableDisplayArea(DisplayArea& area, std::string* error) {
    if (!sdlLibrary(error)) return false;
    if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("no display: ") + sdl().GetError();
        return false;
    }
    SDL_Rect r;
    if (sdl().GetDisplayUsableBounds(0, &r) != 0 && sdl().GetDisplayBounds(0, &r) != 0) {
        if (error) *error = std::string("cannot read the display's size: ") + sdl().GetError();
        return false;
    }
    area = {r.x, r.y, r.w, r.h};
    return r.w > 0 && r.h > 0;
}

double fittingScale(double width, double height, const DisplayArea& area, double largest) {
    constexpr double kStep = 0.25, kSmallest = 0.5;
    if (width <= 0 || height <= 0) return kSmallest;
    double fit = std::min((area.width - kFrameWidth) / width, (area.height - kFrameHeight) / height);
    double scale = std::floor(std::min(fit, largest) / kStep + 1e-9) * kStep;
    return std::max(kSmallest, scale);
}

DisplayArea placeWindow(int width, int height, const DisplayArea& area) {
    int x = area.x + std::max(0, (area.width - width) / 2);
    // The title bar sits above the window's own top.
    int y = area.y + std::max(kTitleBarHeight, (area.height - height + kTitleBarHeight) / 2);
    return {x, y, width, height};
}

PhoneWindow::PhoneWindow(const WindowOptions& options) : options_(options), native_(std::make_unique<Native>()) {}

std::unique_ptr<PhoneWindow> PhoneWindow::open(const WindowOptions& requested, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return std::unique_ptr<PhoneWindow>();
    };
    WindowOptions options = requested;
    if (options.width <= 0 || options.height <= 0) return fail("the screen size must be positive");

    std::string unloaded;
    if (!sdlLibrary(&unloaded)) return fail(unloaded);
    // A click on the window when it is not focused is still a touch.
    sdl().SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The window's surface is a plain shared-memory framebuffer: without
    // this SDL builds it through OpenGL, and on a machine without a graphics
    // driver that loads a software GL stack of some 55 MB for nothing, since
    // every pixel is drawn by cairo anyway.
    sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no display: ") + sdl().GetError());
    wakeEventType();

    DisplayArea area;
    bool known = usableDisplayArea(area);
    if (options.scale <= 0) options.scale = known ? fittingScale(options.width, options.height, area, options.largestScale) : 1;

    std::unique_ptr<PhoneWindow> self(new PhoneWindow(options));
    int w = static_cast<int>(std::lround(options.width * options.scale));
    int h = static_cast<int>(std::lround(options.height * options.scale));
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (known) {
        DisplayArea place = placeWindow(w, h, area);
        x = place.x;
        y = place.y;
    }
    Native& n = *self->native_;
    n.window = sdl().CreateWindow(options.title.c_str(), x, y, w, h, SDL_WINDOW_SHOWN);
    if (!n.window) return fail(std::string("cannot open the window: ") + sdl().GetError());
    // The canvas is drawn by cairo on the CPU and copied into the window's
    // own framebuffer: no renderer, and no texture holding a third copy of
    // the screen.
    if (!sdl().GetWindowSurface(n.window)) return fail(std::string("cannot draw into the window: ") + sdl().GetError());
    self->canvas_ = std::make_unique<render::Canvas>(options.width, options.height, options.scale);
    sdl().StartTextInput();
    return self;
}

PhoneWindow::~PhoneWindow() {
    uninstall();
    if (native_->window) sdl().DestroyWindow(native_->window);
    // SDL's video subsystem stays up for the rest of the process: shutting
    // it down unloads the display libraries it opened, and a later window
    // would load them again.
}

int PhoneWindow::pixelWidth() const {
    int w = 0, h = 0;
    sdl().GetWindowSize(native_->window, &w, &h);
    return w;
}

int PhoneWindow::pixelHeight() const {
    int w = 0, h = 0;
    sdl().GetWindowSize(native_->window, &w, &h);
    return h;
}

unsigned PhoneWindow::id() const { return sdl().GetWindowID(native_->window); }

void PhoneWindow::setPainter(std::function<bool()> needsDisplay, std::function<void(render::Canvas&)> paint) {
    needsDisplay_ = std::move(needsDisplay);
    paint_ = std::move(paint);
    exposed_ = true;
}

bool PhoneWindow::paintIfNeeded() {
    bool changed = needsDisplay_ && needsDisplay_();
    if (!changed && !exposed_) return false;
    exposed_ = false;
    canvas_->clear({255, 255, 255, 1});
    if (paint_) paint_(*canvas_);
    present();
    ++paintCount_;
    return true;
}

void PhoneWindow::present() {
    canvas_->flush();
    // The window's framebuffer (made anew by SDL when the window's size
    // changed); the canvas goes in as it is, stretched if the sizes differ.
    SDL_Surface* target = sdl().GetWindowSurface(native_->window);
    if (!target) return;
    SDL_Surface* source = sdl().CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(canvas_->data()), canvas_->pixelWidth(), canvas_->pixelHeight(), 32,
        canvas_->stride(), SDL_PIXELFORMAT_ARGB8888);
    if (!source) return;
    sdl().SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    if (source->w == target->w && source->h == target->h)
        sdl().UpperBlit(source, nullptr, target, nullptr);
    else
        sdl().UpperBlitScaled(source, nullptr, target, nullptr);
    sdl().FreeSurface(source);
    sdl().UpdateWindowSurface(native_->window);
}

void PhoneWindow::install() {
    if (!source_) source_ = std::make_shared<Source>(this);
    platform::RunLoop::main().setEventSource(source_);
}

void PhoneWindow::uninstall() {
    if (!source_) return;
    source_->detach();
    platform::RunLoop::main().setEventSource(nullptr);
    source_.reset();
    // A wake event still queued belongs to the source just dropped; left
    // there, it would wake the next window's loop for nothing.
    sdl().FlushEvent(wakeEventType());
}

void PhoneWindow::pumpEvents() { waitAndHandle(0); }

int PhoneWindow::connectionFd() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdl().GetWindowWMInfo(native_->window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
    return ConnectionNumber(info.info.x11.display);
}

void PhoneWindow::waitAndHandle(int timeoutMs) {
    SDL_Event event;
    bool foreign = platform::RunLoop::main().hasForeignLoops();
    int fd = foreign ? connectionFd() : -1;
    if (fd < 0) {
        // Other loops to serve but no display descriptor to poll (a window
        // system other than X): SDL's wait in short slices, then theirs
        // without waiting, so that neither starves.
        constexpr int kSliceMs = 10;
        if (foreign && (timeoutMs < 0 || timeoutMs > kSliceMs)) timeoutMs = kSliceMs;
        int got = timeoutMs < 0 ? sdl().WaitEvent(&event) : sdl().WaitEventTimeout(&event, timeoutMs);
        while (got) {
            handle(&event);
            got = sdl().PollEvent(&event);
        }
        if (foreign) {
            std::vector<struct pollfd> none;
            platform::pollWithForeignLoops(none, 0);
        }
        return;
    }
    // Other loops (the web engine's, the UI thread's transfers) run on this
    // thread too: one poll() over the display connection and their
    // descriptors. Xlib may hold events that the socket no longer
    // announces, so the queue is drained first.
    bool handled = false;
    while (sdl().PollEvent(&event)) {
        handle(&event);
        handled = true;
    }
    std::vector<struct pollfd> fds{{fd, POLLIN, 0}};
    platform::pollWithForeignLoops(fds, handled ? 0 : timeoutMs);
    while (sdl().PollEvent(&event)) handle(&event);
}

void PhoneWindow::handle(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    if (e.type == wakeEventType()) {
        if (source_) source_->woken();
        return;
    }
    auto points = [this](int x, int y, double& px, double& py) {
        px = x / options_.scale;
        py = y / options_.scale;
    };
    double x = 0, y = 0;
    switch (e.type) {
    case SDL_QUIT:
        if (sink_) sink_->closed();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.windowID != id()) break;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            if (sink_) sink_->closed();
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
            exposed_ = true;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT || e.button.windowID != id()) break;
        mouseDown_ = true;
        points(e.button.x, e.button.y, x, y);
        if (sink_) sink_->touchDown(x, y);
        break;
    case SDL_MOUSEMOTION:
        if (!mouseDown_ || e.motion.windowID != id()) break;
        points(e.motion.x, e.motion.y, x, y);
        if (sink_) sink_->touchMoved(x, y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        points(e.button.x, e.button.y, x, y);
        if (sink_) sink_->touchUp(x, y);
        break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.windowID != id() || !sink_) break;
        // SDL counts a turn away from the user as up; the model counts
        // towards the content's end.
        double flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        points(e.wheel.mouseX, e.wheel.mouseY, x, y);
        sink_->wheel(ui::WheelTurn{{x, y}, {flip * e.wheel.preciseX, -flip * e.wheel.preciseY}});
        break;
    }
    case SDL_TEXTINPUT:
        // A character typed with ctrl held is a shortcut, not text.
        if (sdl().GetModState() & KMOD_CTRL) break;
        if (sink_ && e.text.text[0]) sink_->text(e.text.text);
        break;
    case SDL_KEYDOWN: {
        if (!sink_) break;
        if ((e.key.keysym.mod & KMOD_CTRL) && e.key.keysym.sym == SDLK_v) {
            std::string pasted = clipboardText();
            if (!pasted.empty()) sink_->text(pasted);
        } else if (auto press = keyStrokeOf(e.key.keysym.sym, e.key.keysym.mod)) {
            sink_->key(*press);
        }
        break;
    }
    default:
        break;
    }
}

std::string PhoneWindow::clipboardText() {
    if (!sdlLibrary()) return {};
    if (!sdl().HasClipboardText()) return {};
    char* text = sdl().GetClipboardText();
    std::string result = text ? text : "";
    sdl().free(text);
    return result;
}

void PhoneWindow::setClipboardText(const std::string& text) {
    if (sdlLibrary()) sdl().SetClipboardText(text.c_str());
}

}  // namespace shell
