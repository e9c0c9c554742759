/*
 * Implements a pull-to-refresh strip that sits just past one end of a scroll view and follows it
 * as an observer. addTo() builds it, makes the scroll view bounce vertically and adds the control
 * as subview and observer. place() keeps its frame past the content's end, and showState() picks
 * the label text from animating_ and pullDistance(). A release past threshold_ or a wheel turn
 * past the end calls startIndicatorAnimation(), which widens the content inset by room_ and runs
 * the action; stopIndicatorAnimation() takes exactly room_ back off, so the two calls pair up and
 * room_ must not change between them.
 */
#include "platform/ui/pull_to_refresh_control.h"

#include <algorithm>

namespace ui {
namespace {

constexpr double kIconSize = 20;
constexpr double kGap = 8;

}  // namespace

PullToRefreshControl::PullToRefreshControl(PullToRefreshPosition position, Action action)
    : View(Rect{}), position_(position), action_(std::move(action)) {
    // The finger that starts on the control drags the content under it.
    setUserInteractionEnabled(false);
    line_ = make<View>();
    line_->setBackgroundColor(Color::rgb(220, 220, 220));
    icon_ = make<ImageView>();
    icon_->setContentMode(ContentMode::AspectFit);
    label_ = make<Label>();
    label_->setFont(Font::system(13));
    label_->setTextColor(Color::rgb(128, 128, 128));
    label_->setTextAlignment(TextAlignment::Left);
    indicator_ = make<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
    addSubview(line_);
    addSubview(icon_);
    addSubview(label_);
    addSubview(indicator_);
    // The texts are set here, so a control not yet in a scroll view already shows the pull text
    // (pullDistance() answers 0 without one).
    showState();
}

PullToRefreshControl::~PullToRefreshControl() = default;

std::shared_ptr<PullToRefreshControl> PullToRefreshControl::addTo(const std::shared_ptr<ScrollView>& scrollView,
                                                                   PullToRefreshPosition position, Action action) {
    // The constructor is private, so controls are made only here; with no scroll view the control
    // comes back unattached, and place() and pullDistance() do nothing.
    std::shared_ptr<PullToRefreshControl> control(new PullToRefreshControl(position, std::move(action)));
    if (!scrollView) return control;
    control->scrollView_ = scrollView;
    scrollView->setBounces(true);
    scrollView->setAlwaysBounceVertical(true);
    scrollView->addSubview(control);
    // Held only weakly as an observer, so observing does not keep the control alive; its place
    // among the subviews does.
    scrollView->addObserver(std::weak_ptr<ScrollViewObserver>(control));
    control->place();
    return control;
}

void PullToRefreshControl::setImageIcon(const Image& icon) { icon_->setImage(icon); }

void PullToRefreshControl::setBorderColor(const Color& color) { line_->setBackgroundColor(color); }

Color PullToRefreshControl::borderLineColor() const { return line_->backgroundColor(); }

double PullToRefreshControl::pullDistance() const {
    auto scroll = scrollView();
    if (!scroll) return 0;
    EdgeInsets inset = scroll->adjustedContentInset();
    double offset = scroll->contentOffset().y;
    // Example: with inset.top 64 and offset -100 the pull is 36; any offset at or below the rest
    // position gives 0.
    if (position_ == PullToRefreshPosition::Top) return std::max(0.0, -inset.top - offset);
    // The bottom limit without the room the control keeps for itself.
    double bottom = inset.bottom - room_;
    // Example: content 500 high in a view 400 high, with bottom inset 0 and no room kept, gives a
    // limit of 100, so an offset of 130 is a pull of 30. Subtracting room_ keeps the space kept
    // while loading from counting as pull.
    double limit = std::max(-inset.top, scroll->contentSize().height + bottom - scroll->bounds().height());
    return std::max(0.0, offset - limit);
}

void PullToRefreshControl::place() {
    auto scroll = scrollView();
    if (!scroll) return;
    double width = scroll->bounds().width();
    if (position_ == PullToRefreshPosition::Top) {
        setFrame({0, -kHeight, width, kHeight});
        layoutIfNeeded();
        return;
    }
    EdgeInsets inset = scroll->adjustedContentInset();
    // The foot of the visible area when the offset rests at -inset.top, without the kept room; the
    // control goes to whichever is lower, the content's end or that foot, so it does not hang in
    // the middle of a short list.
    double visibleBottom = scroll->bounds().height() - inset.top - (inset.bottom - room_);
    setFrame({0, std::max(scroll->contentSize().height, visibleBottom), width, kHeight});
    // Its parts take their places at once, not only at the next drawing.
    layoutIfNeeded();
}

void PullToRefreshControl::layoutSubviews() {
    View::layoutSubviews();
    double w = bounds().width();
    double h = bounds().height();
    line_->setFrame({0, position_ == PullToRefreshPosition::Bottom ? 0.0 : h - 1, w, 1});
    // The text box is at most 120 wide; icon, gap and text are centred together, so on a 320-wide
    // control left is (320 - 148) / 2 = 86.
    double textWidth = std::min(w - kIconSize - kGap, 120.0);
    double left = (w - (kIconSize + kGap + textWidth)) / 2;
    Rect iconFrame{left, (h - kIconSize) / 2, kIconSize, kIconSize};
    icon_->setFrame(iconFrame);
    // The indicator takes the icon's frame, and showState() hides the icon while animating, so the
    // spinner appears in its place.
    indicator_->setFrame(iconFrame);
    label_->setFrame({left + kIconSize + kGap, 0, textWidth, h});
}

void PullToRefreshControl::showState() {
    bool bottom = position_ == PullToRefreshPosition::Bottom;
    if (animating_) {
        label_->setText(kLoadingText);
    } else if (pullDistance() > threshold_) {
        label_->setText(bottom ? kReleaseText : kReleaseDownText);
    } else {
        label_->setText(bottom ? kPullText : kPullDownText);
    }
    icon_->setHidden(animating_);
}

void PullToRefreshControl::scrollViewDidScroll(ScrollView&) { showState(); }

void PullToRefreshControl::scrollViewDidEndDragging(ScrollView&) {
    // Only a lift beyond the threshold starts loading, and never again while a start is still
    // running.
    if (animating_ || pullDistance() <= threshold_) return;
    startIndicatorAnimation();
}

bool PullToRefreshControl::scrollViewWheeledPastEnd(ScrollView& scrollView, Point delta) {
    bool bottom = position_ == PullToRefreshPosition::Bottom;
    if (bottom ? delta.y <= 0 : delta.y >= 0) return false;
    if (animating_) return true;
    // Keeps the control alive through the action's call, whatever the action does to the view
    // tree.
    auto keep = self<PullToRefreshControl>();
    startIndicatorAnimation();
    // The action may already have called stopIndicatorAnimation(); then the turn is still taken,
    // but the offset is left where it is.
    if (!animating_) return true;
    // The room kept for the indicator scrolls into view.
    Point offset = scrollView.contentOffset();
    // After the inset has grown, the maximum offset at the bottom (or -inset.top at the top)
    // brings the whole kept room, and so the spinner, into view.
    offset.y = bottom ? scrollView.maximumContentOffset().y : -scrollView.adjustedContentInset().top;
    scrollView.setContentOffset(offset, true);
    return true;
}

void PullToRefreshControl::startIndicatorAnimation() {
    if (animating_) return;
    auto scroll = scrollView();
    animating_ = true;
    indicator_->startAnimating();
    if (scroll) {
        // place() runs first so that, at the bottom, frame().y() below is the control's current
        // position.
        place();
        // Room for the control beside the content: its height, and at the
        // bottom whatever lies between a short content and the visible foot.
        double room = kHeight;
        // Example: content 300 high with the control placed at a visible foot of 500 keeps 56 +
        // 200 = 256, so the control stays where it is once the inset grows.
        if (position_ == PullToRefreshPosition::Bottom) room += frame().y() - scroll->contentSize().height;
        room_ = room;
        EdgeInsets inset = scroll->contentInset();
        if (position_ == PullToRefreshPosition::Bottom) inset.bottom += room;
        else inset.top += room;
        scroll->setContentInset(inset);
    }
    showState();
    auto keep = self<PullToRefreshControl>();
    // The action runs last, after the indicator and the text are updated, so it may call
    // stopIndicatorAnimation() straight away.
    if (action_) action_();
}

void PullToRefreshControl::stopIndicatorAnimation() {
    if (!animating_) return;
    animating_ = false;
    indicator_->stopAnimating();
    if (auto scroll = scrollView()) {
        EdgeInsets inset = scroll->contentInset();
        if (position_ == PullToRefreshPosition::Bottom) inset.bottom -= room_;
        else inset.top -= room_;
        // room_ is cleared before setContentInset(), whose clamping can scroll and so reach
        // showState() and pullDistance(), which subtract room_.
        room_ = 0;
        scroll->setContentInset(inset);
        // Placed again after the inset shrinks, so a bottom control goes back to the content's end
        // or the visible foot.
        place();
    } else {
        room_ = 0;
    }
    showState();
}

}  // namespace ui
