/*
 * Records the property changes made inside an animate() block into a Capture, then turns them into
 * a Group of tracks that timers move from old to new values on the main run loop's clock. Views
 * call willChangeAnimatedProperty before changing frame, alpha or transform. The capture stack and
 * the applying and suppressed depths decide whether that change is captured, ignored because
 * apply() made it, or taken as a direct change that drops running tracks. Each group has a
 * repeating frame timer that calls step and a one-shot end timer that calls finish. Both finish
 * and cut go through removeGroup, so a group completes at most once.
 */
#include "platform/ui/animation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "platform/base/run_loop.h"
#include "platform/base/timer.h"
#include "platform/ui/view.h"
#include "platform/ui/view_internal.h"

namespace ui {
namespace {

using detail::AnimatedProperty;
using detail::AnimatedValue;

// One property of one view moving from `from` to `to`. `key` is the raw address used to match
// later changes and window removals to this track, while `view` is only locked to set values.
struct Track {
    std::weak_ptr<View> view;
    const View* key = nullptr;
    AnimatedProperty property;
    AnimatedValue from;
    AnimatedValue to;
    bool dropped = false;  // set directly from outside: no longer moved
};

struct Group {
    std::vector<Track> tracks;
    platform::TimePoint start{0};
    platform::Duration duration{0};
    AnimationCurve curve = AnimationCurve::EaseInOut;
    std::function<void(bool)> completion;
    std::shared_ptr<platform::Timer> frameTimer;
    std::shared_ptr<platform::Timer> endTimer;
    // Set first by removeGroup, so a late timer tick, a second cut, or finish after cut all return
    // early.
    bool done = false;
};

// toCut lists each running group at most once, for every group with a live track on a property
// that this block also changes.
struct Capture {
    std::vector<Track> tracks;
    std::vector<std::shared_ptr<Group>> toCut;
};

std::vector<std::shared_ptr<Group>>& running() {
    static std::vector<std::shared_ptr<Group>> groups;
    return groups;
}
std::vector<Capture*>& captures() {
    static std::vector<Capture*> stack;
    return stack;
}
// Raised while apply() sets a property, so the change hook that set triggers returns at once
// instead of being captured or dropping tracks.
int& applying() {
    static int depth = 0;
    return depth;
}
// Raised by performWithoutAnimation; while nonzero, changes inside a block are treated as direct
// changes.
int& suppressed() {
    static int depth = 0;
    return depth;
}

void apply(View& view, AnimatedProperty property, const AnimatedValue& v) {
    ++applying();
    switch (property) {
    case AnimatedProperty::Frame:
        view.setFrame(v.frame);
        break;
    case AnimatedProperty::Alpha:
        view.setAlpha(v.alpha);
        break;
    case AnimatedProperty::Transform:
        view.setTransform(v.transform);
        break;
    }
    --applying();
}

// EaseInOut leaves the switch and takes the last line, e.g. t=0.25 gives 0.125 and t=0.75 gives
// 0.875.
double ease(AnimationCurve curve, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case AnimationCurve::Linear:
        return t;
    case AnimationCurve::EaseIn:
        return t * t;
    case AnimationCurve::EaseOut:
        return 1 - (1 - t) * (1 - t);
    case AnimationCurve::EaseInOut:
        break;
    }
    return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
}

double mix(double a, double b, double p) { return a + (b - a) * p; }

// All three parts are mixed whatever the track's property; apply() reads only the one it needs.
// Alpha 0 to 1 at p=0.5 gives 0.5.
AnimatedValue interpolate(const AnimatedValue& a, const AnimatedValue& b, double p) {
    AnimatedValue v;
    v.frame = {mix(a.frame.x(), b.frame.x(), p), mix(a.frame.y(), b.frame.y(), p),
               mix(a.frame.width(), b.frame.width(), p), mix(a.frame.height(), b.frame.height(), p)};
    v.alpha = mix(a.alpha, b.alpha, p);
    v.transform = {mix(a.transform.scaleX, b.transform.scaleX, p), mix(a.transform.scaleY, b.transform.scaleY, p)};
    return v;
}

// Groups whose timers were dropped with the run loop (a test ended) are
// forgotten without their completion.
void purgeAbandoned() {
    std::erase_if(running(), [](const std::shared_ptr<Group>& g) {
        return !g->endTimer || !g->endTimer->isValid();
    });
}

// Invalidating both timers stops further step/finish calls; erasing drops the list's reference.
void removeGroup(const std::shared_ptr<Group>& g) {
    g->done = true;
    if (g->frameTimer) g->frameTimer->invalidate();
    if (g->endTimer) g->endTimer->invalidate();
    std::erase(running(), g);
}

// With `except`, a property the new block also animates is left for the new track, which starts
// from its own from value.
void applyFinal(Group& g, const Capture* except = nullptr) {
    for (auto& t : g.tracks) {
        if (t.dropped) continue;
        if (except && std::any_of(except->tracks.begin(), except->tracks.end(), [&](const Track& n) {
                return n.key == t.key && n.property == t.property;
            })) {
            continue;  // the new animation takes this property over
        }
        if (auto v = t.view.lock()) apply(*v, t.property, t.to);
    }
}

void postCompletion(std::function<void(bool)> completion, bool finished) {
    if (!completion) return;
    // Posting runs the completion after the current call, not inside the animate() that cut the
    // group.
    platform::RunLoop::main().post([completion = std::move(completion), finished] { completion(finished); });
}

// Stops `g` at its final values; its completion gets finished = false.
void cut(const std::shared_ptr<Group>& g, const Capture* except = nullptr) {
    if (g->done) return;
    removeGroup(g);
    applyFinal(*g, except);
    postCompletion(std::move(g->completion), false);
}

// Before start (still in the delay) nothing moves. Example: 2 s duration, 0.5 s elapsed, Linear
// gives p=0.25, so alpha 0 to 1 shows 0.25.
void step(const std::shared_ptr<Group>& g) {
    if (g->done) return;
    auto now = platform::RunLoop::main().now();
    if (now < g->start) return;
    double t = g->duration.count() > 0 ? platform::toSeconds(now - g->start) / platform::toSeconds(g->duration) : 1;
    double p = ease(g->curve, t);
    for (auto& track : g->tracks) {
        if (track.dropped) continue;
        if (auto v = track.view.lock()) apply(*v, track.property, interpolate(track.from, track.to, p));
    }
}

// Unlike cut, the completion runs directly here, with true.
void finish(const std::shared_ptr<Group>& g) {
    if (g->done) return;
    removeGroup(g);
    applyFinal(*g);
    auto completion = std::move(g->completion);
    if (completion) completion(true);
}

void installRemovalHook() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Installed once per process; every group with a track keyed on the reported view is cut.
    detail::addWindowRemovalHook([](View* view) {
        purgeAbandoned();
        // A copy, because cut erases from running() while this loop goes on.
        auto groups = running();
        for (auto& g : groups) {
            bool involved = std::any_of(g->tracks.begin(), g->tracks.end(),
                                        [&](const Track& t) { return t.key == view; });
            if (involved) cut(g);
        }
    });
}

}  // namespace

namespace detail {

void willChangeAnimatedProperty(View* view, AnimatedProperty property, const AnimatedValue& from,
                                const AnimatedValue& to) {
    if (applying() > 0) return;
    if (!captures().empty() && suppressed() == 0) {
        Capture& c = *captures().back();
        for (auto& t : c.tracks) {
            // A second change of the same property in one block only moves the target; the first
            // change's from value stays.
            if (t.key == view && t.property == property) {
                t.to = to;
                return;
            }
        }
        c.tracks.push_back({view->weak_from_this(), view, property, from, to, false});
        // The old groups are cut only after the block ends, in animate().
        for (auto& g : running()) {
            for (auto& t : g->tracks) {
                if (!t.dropped && t.key == view && t.property == property &&
                    std::find(c.toCut.begin(), c.toCut.end(), g) == c.toCut.end()) {
                    c.toCut.push_back(g);
                }
            }
        }
        return;
    }
    // A direct change outside an animation block: it stands, and a running
    // animation of the property no longer moves it.
    for (auto& g : running()) {
        for (auto& t : g->tracks) {
            if (t.key == view && t.property == property) t.dropped = true;
        }
    }
}

// Ignores dropped tracks and groups already done.
bool animatesProperty(const View* view, AnimatedProperty property) {
    for (auto& g : running()) {
        for (auto& t : g->tracks) {
            if (t.key == view && t.property == property && !t.dropped && !g->done) return true;
        }
    }
    return false;
}

}  // namespace detail

void animate(double duration, std::function<void()> changes, std::function<void(bool)> completion) {
    animate(duration, 0, AnimationCurve::EaseInOut, std::move(changes), std::move(completion));
}

void animate(double duration, double delay, AnimationCurve curve, std::function<void()> changes,
             std::function<void(bool)> completion) {
    installRemovalHook();
    purgeAbandoned();
    Capture capture;
    captures().push_back(&capture);
    if (changes) changes();
    captures().pop_back();

    // The new group is not in running() yet, so it cannot cut itself; the capture keeps old final
    // values off the properties it now animates.
    for (auto& old : capture.toCut) cut(old, &capture);

    // A view freed during the block has nothing to move.
    std::erase_if(capture.tracks, [](const Track& t) { return t.view.expired(); });
    if (duration <= 0 || capture.tracks.empty()) {
        // Nothing to move: the values already stand.
        postCompletion(std::move(completion), true);
        return;
    }
    auto g = std::make_shared<Group>();
    g->tracks = std::move(capture.tracks);
    g->curve = curve;
    g->duration = platform::seconds(duration);
    // The delay only shifts start; step does nothing before it.
    g->start = platform::RunLoop::main().now() + platform::seconds(std::max(0.0, delay));
    g->completion = std::move(completion);
    for (auto& t : g->tracks) {
        // The block already set the new values; this puts each view back to its old value so the
        // move starts there, and apply() raises applying so nothing is recorded.
        if (auto v = t.view.lock()) apply(*v, t.property, t.from);
    }
    running().push_back(g);
    std::weak_ptr<Group> weak = g;
    g->frameTimer = platform::Timer::scheduled(1.0 / 60.0, true, [weak](platform::Timer&) {
        if (auto s = weak.lock()) step(s);
    });
    // Fires after delay plus duration; finish then applies the exact target values.
    g->endTimer = platform::Timer::scheduled(std::max(0.0, delay) + duration, false, [weak](platform::Timer&) {
        if (auto s = weak.lock()) finish(s);
    });
}

void performWithoutAnimation(const std::function<void()>& changes) {
    ++suppressed();
    changes();
    --suppressed();
}

bool isAnimating(const View& view) {
    purgeAbandoned();
    for (auto& g : running()) {
        for (auto& t : g->tracks) {
            if (t.key == &view && !t.dropped) return true;
        }
    }
    return false;
}

int runningAnimationCount() {
    purgeAbandoned();
    return static_cast<int>(running().size()); }

}  // namespace ui
