/*
 * Implements the map's annotation view. It keeps its annotation, shows a CalloutView above its own
 * top while it is selected, and runs a timed drop that takes dropOffset_ from minus the drop
 * distance back to zero. Any change that moves the view or its offset asks the parent MapView for
 * a new layout. Selecting one view deselects every other annotation view on the same map. The map
 * drives startDrop, finishDrop and prepareForReuse.
 */
#include "platform/kits/annotation_view.h"

#include <algorithm>

#include "platform/base/run_loop.h"
#include "platform/kits/map_view.h"
#include "platform/ui/animation.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/display.h"

namespace kits {
namespace {

// Registers "AnnotationView" under "View" once, during static initialisation; the constructor
// names the flag so that it counts as used.
const bool annotationViewRegistered = [] {
    ui::ClassRegistry::shared().registerClass("AnnotationView", "View");
    return true;
}();

// The drop moves a frame at a time.
constexpr double kDropStep = 1.0 / 60.0;
// At one step per 1/60 s, a 0.4-second drop takes about 24 ticks.
constexpr double kDropSeconds = 0.4;

}  // namespace

AnnotationView::AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier)
    : ui::View(ui::Rect{0, 0, 24, 24}), annotation_(std::move(annotation)), reuseIdentifier_(std::move(reuseIdentifier)) {
    (void)annotationViewRegistered;
}

// Stops the repeating timer so that it does not keep ticking after this view is gone.
AnnotationView::~AnnotationView() {
    if (dropTimer_) dropTimer_->invalidate();
}

void AnnotationView::setAnnotation(std::shared_ptr<Annotation> annotation) {
    annotation_ = std::move(annotation);
    if (callout_) updateCallout(false);
    if (auto* map = mapView()) map->setNeedsLayout();
}

void AnnotationView::setCenterOffset(ui::Point offset) {
    centerOffset_ = offset;
    if (auto* map = mapView()) map->setNeedsLayout();
    ui::setNeedsDisplay();
}

MapView* AnnotationView::mapView() const { return dynamic_cast<MapView*>(superview().get()); }

// Other selected views are deselected without animation before this one changes.
void AnnotationView::setSelected(bool selected, bool animated) {
    if (selected && mapView()) {
        // One selection at a time on a map.
        for (const auto& sub : mapView()->subviews()) {
            auto* other = dynamic_cast<AnnotationView*>(sub.get());
            if (other && other != this && other->selected_) other->setSelected(false, false);
        }
    }
    selected_ = selected;
    updateCallout(animated);
}

void AnnotationView::updateCallout(bool animated) {
    std::string title = annotation_ ? annotation_->title() : std::string();
    // Unless the view is selected, allows a callout and has a non-empty title, any existing
    // callout is removed.
    bool show = selected_ && canShowCallout_ && !title.empty();
    if (!show) {
        if (callout_) {
            callout_->removeFromSuperview();
            callout_.reset();
            ui::setNeedsDisplay();
        }
        return;
    }
    bool fresh = !callout_;
    if (fresh) callout_ = ui::make<CalloutView>();
    double maxWidth = 280;
    // The callout may be as wide as the map less 20, but never narrower than 80. For example, a
    // 320-wide map gives 300, and a 60-wide map gives 80. With no map, the limit is 280.
    if (auto* map = mapView()) maxWidth = std::max(80.0, map->bounds().width() - 20);
    callout_->setTexts(title, annotation_->subtitle(), maxWidth);
    ui::Rect f = callout_->frame();
    // Centred over the view's top, its pointer touching it.
    callout_->setFrame({(frame().width() - f.width()) / 2, -f.height() + 2, f.width(), f.height()});
    if (fresh) {
        addSubview(callout_);
        // Only a newly created callout animates in; an existing one just takes the new texts and
        // frame.
        if (animated) {
            callout_->setTransform(ui::Transform::scale(0.6));
            callout_->setAlpha(0.2);
            // The lambda holds its own copy, so the animation still has the callout if callout_ is
            // reset first.
            auto callout = callout_;
            ui::animate(0.2, [callout] {
                callout->setTransform(ui::Transform::identity());
                callout->setAlpha(1);
            });
        }
    }
}

// The drop ends first, so the offset is zero and no timer is left. Clearing the selection before
// updateCallout removes the callout, and only then is the annotation dropped.
void AnnotationView::prepareForReuse() {
    finishDrop();
    selected_ = false;
    updateCallout(false);
    annotation_.reset();
    setTransform(ui::Transform::identity());
    setAlpha(1);
}

// A distance of zero or less only ends any running drop.
void AnnotationView::startDrop(double distance) {
    finishDrop();
    if (distance <= 0) return;
    dropOffset_ = -distance;
    auto begin = platform::RunLoop::main().now();
    auto weak = weakSelf<AnnotationView>();
    // Holds the view weakly; once the view is gone, the timer invalidates itself.
    dropTimer_ = platform::Timer::scheduled(kDropStep, true, [weak, begin, distance](platform::Timer& timer) {
        auto self = weak.lock();
        if (!self) {
            timer.invalidate();
            return;
        }
        // t is the fraction of the 0.4 s that has passed, measured by the clock instead of by
        // counting ticks.
        double t = platform::toSeconds(platform::RunLoop::main().now() - begin) / kDropSeconds;
        // The threshold is 1 - (1/60) / 0.4 / 2 ≈ 0.979. A tick within half a frame of the end
        // finishes the drop instead of leaving a tiny offset.
        if (t >= 1.0 - kDropStep / kDropSeconds / 2) {
            self->finishDrop();
            return;
        }
        // Falls faster and faster, as a dropped thing does.
        self->dropOffset_ = -distance * (1 - t * t);
        if (auto* map = self->mapView()) map->setNeedsLayout();
        ui::setNeedsDisplay();
    });
    if (auto* map = mapView()) map->setNeedsLayout();
}

void AnnotationView::finishDrop() {
    if (dropTimer_) {
        dropTimer_->invalidate();
        dropTimer_.reset();
    }
    // Layout is only requested when the offset actually changes.
    if (dropOffset_ != 0) {
        dropOffset_ = 0;
        if (auto* map = mapView()) map->setNeedsLayout();
        ui::setNeedsDisplay();
    }
}

}  // namespace kits
