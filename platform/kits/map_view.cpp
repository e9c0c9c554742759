/*
 * A pannable, zoomable map view that draws cached tile pictures from a tile store over a degree
 * grid, then overlays, with annotation views placed at their coordinates as subviews. Every change
 * of centre or zoom goes through regionChanged, which updates the scale bar, schedules layout and
 * drawing, asks the store for the visible tiles nearest the centre first, and tells the delegate.
 * Touches pan, pinch and tap, wheel and keys zoom about a point, and animated moves run on a
 * timer. Annotation views taken off the map are kept in pools by identifier for reuse.
 */
#include "platform/kits/map_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/run_loop.h"
#include "platform/base/settings.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/display.h"
#include "platform/ui/drawing.h"
#include "platform/ui/input.h"

namespace kits {
namespace {

// Runs once at static initialisation and registers MapView under View in the class registry.
const bool mapViewRegistered = [] {
    ui::ClassRegistry::shared().registerClass("MapView", "View");
    return true;
}();

// Animations move a frame at a time.
constexpr double kStep = 1.0 / 60.0;
constexpr double kZoomSeconds = 0.25;
// A second tap counts as a double tap within 0.3 s and 30 points of the first.
constexpr double kDoubleTapSeconds = 0.3;
constexpr double kDoubleTapDistance = 30;
using ui::kDragSlop;
// Finer levels than the pictures come in are drawn from coarser pictures.
constexpr int kFallbackLevels = 6;

const ui::Color kPaper = ui::Color::rgb(238, 236, 229);
const ui::Color kGridLine = ui::Color::rgb(206, 203, 194);
const ui::Color kGridText = ui::Color::rgb(150, 146, 136);

double clampZoom(double z) { return std::clamp(z, MapView::kMinimumZoom, MapView::kMaximumZoom); }

// Clamps latitude to the projection's limit and wraps longitude into [-180, 180): 190 becomes
// -170, -190 becomes 170, and 180 becomes -180. A NaN latitude or a non-finite longitude becomes
// 0.
Coordinate normalised(Coordinate c) {
    c.latitude = std::clamp(c.latitude, -kMaxLatitude, kMaxLatitude);
    if (std::isfinite(c.longitude)) {
        c.longitude = std::fmod(c.longitude + 180.0, 360.0);
        if (c.longitude < 0) c.longitude += 360.0;
        c.longitude -= 180.0;
    } else {
        c.longitude = 0;
    }
    if (!std::isfinite(c.latitude)) c.latitude = 0;
    return c;
}

// Quadratic: half way through in time (t = 0.5), the move is 75% done.
double easeOut(double t) { return 1 - (1 - t) * (1 - t); }

// "116.40°E", "39.90°N" with as many decimals as the grid's step needs.
std::string degreesText(double value, bool latitude, int decimals) {
    char hemisphere = latitude ? (value < 0 ? 'S' : 'N') : (value < 0 ? 'W' : 'E');
    char buffer[48];
    // The sign goes into the hemisphere letter, and zero counts as N or E.
    std::snprintf(buffer, sizeof buffer, "%.*f°%c", decimals, std::fabs(value), hemisphere);
    return buffer;
}

}  // namespace

// Without a store given, the shared store is used; the scale bar stays hidden and is added as a
// subview later by attachParts.
MapView::MapView(ui::Rect frame, std::shared_ptr<TileStore> store)
    : ui::View(frame), store_(store ? std::move(store) : TileStore::shared()) {
    (void)mapViewRegistered;
    setClipsToBounds(true);
    setMultipleTouchEnabled(true);
    setBackgroundColor(kPaper);
    scaleBar_ = ui::make<ScaleBarView>(ui::Rect{12, frame.height() - 46, 130, 30});
    scaleBar_->setHidden(true);
    attribution_ = platform::settings().string("map.attribution");
    center_ = {0, 0};
    scaleBar_->update(metresPerPoint());
}

// The timer is invalidated so it stops firing for a destroyed view, and the tile listener is taken
// off the store.
MapView::~MapView() {
    if (animation_) animation_->invalidate();
    if (listener_ && store_) store_->removeListener(listener_);
}

void MapView::attachParts() {
    // Attached on first use: a view is not shared yet inside its constructor.
    if (!scaleBar_->superview() && !weak_from_this().expired()) addSubview(scaleBar_);
}

// Clears the disappeared flag that blocks requestTiles before asking for tiles.
void MapView::viewWillAppear() {
    attachParts();
    shown_ = true;
    disappeared_ = false;
    requestTiles();
}

// Stops any animation, drops tile requests still queued, calls finishDrop on each annotation view
// and forgets all fingers, so a gesture cut off here does not carry on.
void MapView::viewWillDisappear() {
    shown_ = false;
    disappeared_ = true;
    stopAnimation();
    if (store_) store_->cancelQueued();
    for (const auto& [key, view] : views_) view->finishDrop();
    fingers_.clear();
}

// Once the view has disappeared, joining a window does not ask for tiles; only viewWillAppear
// does.
void MapView::didMoveToWindow() {
    attachParts();
    if (window() && !disappeared_) requestTiles();
}

// A non-finite level keeps the current zoom, and any animation stops even when the zoom does not
// change.
void MapView::setZoomLevel(float level) {
    double z = clampZoom(std::isfinite(level) ? level : zoom_);
    stopAnimation();
    if (z == zoom_) return;
    zoom_ = z;
    regionChanged();
}

void MapView::setShowsScale(bool shows) {
    attachParts();
    showsScale_ = shows;
    scaleBar_->setHidden(!shows);
}

// Negative or non-finite insets become 0; an unchanged set does nothing.
void MapView::setLayoutInsets(ui::EdgeInsets insets) {
    auto room = [](double v) { return std::isfinite(v) ? std::max(0.0, v) : 0.0; };
    ui::EdgeInsets kept{room(insets.top), room(insets.left), room(insets.bottom), room(insets.right)};
    if (kept == layoutInsets_) return;
    layoutInsets_ = kept;
    placeScaleBar();
    ui::setNeedsDisplay();
}

// Non-finite centres are ignored. The first non-animated call reports a region change even for the
// current centre, because it marks the region as set, which tile requests wait for.
void MapView::setCenterCoordinate(const Coordinate& centre, bool animated) {
    if (!std::isfinite(centre.latitude) || !std::isfinite(centre.longitude)) return;
    Coordinate c = normalised(centre);
    if (animated) {
        animateTo(c, zoom_);
        return;
    }
    stopAnimation();
    bool first = !regionSet_;
    regionSet_ = true;
    if (c == center_ && !first) return;
    center_ = c;
    regionChanged();
}

void MapView::zoomBy(double levels, ui::Point about, bool animated) {
    // A target clamped back to the current zoom does nothing.
    double target = clampZoom(zoom_ + levels);
    if (target == zoom_) return;
    // The map point under `about` stays under it.
    ui::Point world = worldPoint(convertPointToCoordinate(about), target);
    ui::Rect b = bounds();
    // The anchor's world point at the target zoom, shifted back by the anchor's offset from the
    // view's middle: an anchor 100 points right of the middle at world x 5000 gives centre x 4900.
    ui::Point centreWorld{world.x - (about.x - b.width() / 2), world.y - (about.y - b.height() / 2)};
    Coordinate centre = normalised(coordinateAt(centreWorld, target));
    if (!animated) {
        stopAnimation();
        zoom_ = target;
        center_ = centre;
        regionSet_ = true;
        regionChanged();
        return;
    }
    animateTo(centre, target);
}

void MapView::stopAnimation() {
    if (animation_) {
        animation_->invalidate();
        animation_.reset();
    }
}

// On each tick the eased time moves the zoom and the centre between the start and the target; the
// last tick sets the exact target.
void MapView::animateTo(Coordinate centre, double zoom) {
    stopAnimation();
    Coordinate fromCentre = center_;
    double fromZoom = zoom_;
    // Moves through world points at the target zoom, so a zoom about a
    // point keeps that point still all the way.
    auto begin = platform::RunLoop::main().now();
    auto weak = weakSelf<MapView>();
    double seconds = kZoomSeconds;
    // The region is marked set at once so that tile requests made during the animation are not
    // held back.
    regionSet_ = true;
    animation_ = platform::Timer::scheduled(kStep, true, [=](platform::Timer& timer) {
        auto self = weak.lock();
        if (!self) {
            timer.invalidate();
            return;
        }
        double t = platform::toSeconds(platform::RunLoop::main().now() - begin) / seconds;
        // The run ends half a frame early so there is no tick past the end: with 0.25 s, t ≥ 1 −
        // 0.033, which is after about 0.242 s.
        if (t >= 1.0 - kStep / seconds / 2) {
            timer.invalidate();
            self->animation_.reset();
            self->zoom_ = zoom;
            self->center_ = centre;
            self->regionChanged();
            return;
        }
        double p = easeOut(t);
        double z = fromZoom + (zoom - fromZoom) * p;
        ui::Point a = worldPoint(fromCentre, z), b = worldPoint(centre, z);
        self->zoom_ = z;
        self->center_ = normalised(coordinateAt({a.x + (b.x - a.x) * p, a.y + (b.y - a.y) * p}, z));
        self->regionChanged();
    });
}

void MapView::regionChanged() {
    scaleBar_->update(metresPerPoint());
    setNeedsLayout();
    ui::setNeedsDisplay();
    requestTiles();
    // Holds a strong reference while the delegate runs, so a delegate that drops the map does not
    // destroy it mid-call.
    auto keep = weak_from_this().lock();
    if (auto d = delegate()) d->regionDidChange(*this);
}

// The nearest whole level: zoom 3.4 uses level 3 and 3.5 uses level 4, clamped to 0–19.
int MapView::tileLevel() const { return std::clamp(static_cast<int>(std::floor(zoom_ + 0.5)), kMinZoom, kMaxZoom); }

ui::Point MapView::worldCentre(int level) const { return worldPoint(center_, level); }

ui::Point MapView::convertCoordinateToPoint(const Coordinate& c) const {
    ui::Point world = worldPoint(c, zoom_);
    ui::Point centre = worldPoint(center_, zoom_);
    double size = worldSize(zoom_);
    double dx = world.x - centre.x;
    // The nearer way round the world.
    if (dx > size / 2) dx -= size;
    // A dx of 0.7 of the world width becomes −0.3, so a place just across the date line shows
    // beside the centre.
    if (dx < -size / 2) dx += size;
    ui::Rect b = bounds();
    return {b.width() / 2 + dx, b.height() / 2 + (world.y - centre.y)};
}

Coordinate MapView::convertPointToCoordinate(ui::Point p) const {
    ui::Point centre = worldPoint(center_, zoom_);
    ui::Rect b = bounds();
    return normalised(coordinateAt({centre.x + p.x - b.width() / 2, centre.y + p.y - b.height() / 2}, zoom_));
}

double MapView::metresPerPoint() const { return kits::metresPerPoint(center_.latitude, zoom_); }

// Works at the whole tile level, where the view's half size in world points is divided by scale =
// 2^(zoom − level). Columns may run past either edge and are wrapped, with at most n of them; rows
// are clamped to the world. The result is ordered by distance from the centre.
std::vector<TileAddress> MapView::visibleTiles() const {
    std::vector<TileAddress> tiles;
    ui::Rect b = bounds();
    if (b.isEmpty()) return tiles;
    int level = tileLevel();
    double scale = std::exp2(zoom_ - level);
    ui::Point c = worldCentre(level);
    double halfW = b.width() / 2 / scale, halfH = b.height() / 2 / scale;
    long long n = 1LL << level;
    long long x0 = static_cast<long long>(std::floor((c.x - halfW) / kTileSize));
    // The small margin keeps a view edge that lies exactly on a tile boundary from adding the next
    // tile.
    long long x1 = static_cast<long long>(std::floor((c.x + halfW - 1e-9) / kTileSize));
    long long y0 = std::max(0LL, static_cast<long long>(std::floor((c.y - halfH) / kTileSize)));
    long long y1 = std::min(n - 1, static_cast<long long>(std::floor((c.y + halfH - 1e-9) / kTileSize)));
    struct Near {
        TileAddress tile;
        double distance;
    };
    std::vector<Near> found;
    for (long long y = y0; y <= y1; ++y) {
        for (long long x = x0; x <= x1 && x - x0 < n; ++x) {
            // This also wraps negative columns: with n = 4, x = −1 gives 3.
            long long wx = ((x % n) + n) % n;
            double dx = (x + 0.5) * kTileSize - c.x, dy = (y + 0.5) * kTileSize - c.y;
            found.push_back({{level, static_cast<int>(wx), static_cast<int>(y)}, dx * dx + dy * dy});
        }
    }
    // The sort is stable, so tiles at equal distance keep their row-major order.
    std::stable_sort(found.begin(), found.end(), [](const Near& a, const Near& b) { return a.distance < b.distance; });
    for (const auto& f : found) {
        if (std::find(tiles.begin(), tiles.end(), f.tile) == tiles.end()) tiles.push_back(f.tile);
    }
    return tiles;
}

void MapView::requestTiles() {
    // Nothing is asked before the map has been given a place to show.
    if (!store_ || !store_->hasServer() || disappeared_ || !regionSet_) return;
    if (!shown_ && !window()) return;
    if (!listener_) {
        auto weak = weakSelf<MapView>();
        // Registered once; it redraws when a picture arrives for the current level or up to six
        // coarser levels, which are the ones drawTile can use.
        listener_ = store_->addListener([weak](const TileAddress& tile) {
            auto self = weak.lock();
            if (!self) return;
            int level = self->tileLevel();
            if (tile.z <= level && tile.z >= level - kFallbackLevels) ui::setNeedsDisplay();
        });
    }
    store_->request(visibleTiles());
}

// Answers whether anything was drawn: the tile's own picture, or else the nearest cached ancestor
// up to six levels up, drawn 2^k times larger, shifted so the tile's part falls in the box, and
// clipped to it.
bool MapView::drawTile(ui::DrawingContext& context, const TileAddress& tile, const ui::Rect& box) const {
    if (auto bitmap = store_ ? store_->cached(tile) : nullptr) {
        context.drawBitmap(*bitmap, box);
        return true;
    }
    // A coarser picture that covers the place, enlarged, until the right one comes.
    TileAddress up = tile;
    for (int k = 1; k <= kFallbackLevels && up.z > 0; ++k) {
        up = up.parent();
        auto bitmap = store_ ? store_->cached(up) : nullptr;
        if (!bitmap) continue;
        double span = box.width() * (1 << k);
        // With k = 1, tile x = 5 has parent x = 2, and 5 − 2·2 = 1, so the parent's picture starts
        // one box width left of the box.
        double px = box.x() - (tile.x - (up.x << k)) * box.width();
        double py = box.y() - (tile.y - (up.y << k)) * box.height();
        context.save();
        context.clip(box);
        context.drawBitmap(*bitmap, {px, py, span, span});
        context.restore();
        return true;
    }
    return false;
}

void MapView::draw(ui::DrawingContext& context, const ui::Rect& rect) const {
    int level = tileLevel();
    double scale = std::exp2(zoom_ - level);
    // Tiles of the whole level are scaled by 2^(zoom − level): zoom 3.4 at level 3 gives tiles of
    // about 338 points.
    double span = kTileSize * scale;
    ui::Point c = worldCentre(level);
    long long n = 1LL << level;
    // Tile corners on whole device pixels, so pictures are copied, not resampled.
    double px = context.scale();
    auto snap = [px](double v) { return std::round(v * px) / px; };
    double originX = snap(rect.width() / 2 - c.x * scale);
    double originY = snap(rect.height() / 2 - c.y * scale);
    // The grid is drawn underneath when a visible tile lacks its own picture, when the view
    // reaches past the poles, or when there is no server.
    bool complete = true;
    std::vector<std::pair<TileAddress, ui::Rect>> boxes;
    if (store_ && store_->hasServer()) {
        for (const auto& tile : visibleTiles()) {
            // The copy of the tile nearest the centre (the world wraps east-west).
            double x = originX + tile.x * span;
            double worldSpan = n * span;
            while (x + span < 0) x += worldSpan;
            while (x > rect.width()) x -= worldSpan;
            boxes.push_back({tile, {x, originY + tile.y * span, span, span}});
            if (!store_->cached(tile)) complete = false;
        }
        // Beyond the poles there is nothing to draw.
        if (originY > 0 || originY + n * span < rect.height()) complete = false;
    } else {
        complete = false;
    }
    if (!complete) drawGrid(context, rect);
    for (const auto& [tile, box] : boxes) {
        // Each tile repeats one world width further right while it fits, so a world narrower than
        // the view is shown several times; one copy is enough once the world is at least as wide
        // as the view.
        for (double x = box.x(); x < rect.width(); x += n * span) {
            drawTile(context, tile, {x, box.y(), box.width(), box.height()});
            if (n * span >= rect.width()) break;
        }
    }
    for (const auto& overlay : overlays_) overlay->draw(*this, context);
    // The attribution shows only when tiles were laid out, in the bottom-right corner inside the
    // layout insets.
    if (!attribution_.empty() && !boxes.empty()) {
        ui::Rect line{rect.width() - layoutInsets_.right - 244, rect.height() - layoutInsets_.bottom - 18, 240, 14};
        context.drawText(attribution_, line, ui::Font::system(10), ui::Color::rgb(80, 80, 80, 0.9),
                         ui::TextAlignment::Right);
    }
}

void MapView::drawGrid(ui::DrawingContext& context, const ui::Rect& rect) const {
    context.fillRect(rect, kPaper);
    // Lines of latitude and longitude a round number of degrees apart, at
    // least 90 points from each other.
    double degreesPerPoint = 360.0 / worldSize(zoom_);
    static const double steps[] = {0.0001, 0.0002, 0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05,
                                   0.1,    0.2,    0.5,    1,     2,     5,     10,   20,   30};
    double step = 30;
    int decimals = 0;
    for (double s : steps) {
        // The first step at least 90 points wide is used, and 30 if none is. At zoom 0 one point
        // covers about 1.41°, so 126.6° would be needed and 30 is used; at zoom 10 the step is
        // 0.2.
        if (s / degreesPerPoint >= 90) {
            step = s;
            break;
        }
    }
    // Enough decimals for the step: 0.2 gives 1, 0.005 gives 3, and steps of 1 or more give none.
    if (step < 1) decimals = static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    Coordinate topLeft = convertPointToCoordinate({0, 0});
    Coordinate bottomRight = convertPointToCoordinate({rect.width(), rect.height()});
    ui::Font font = ui::Font::system(10);
    double lonStart = std::ceil(topLeft.longitude / step) * step;
    // Across the date line the right edge's longitude is smaller than the left's, so 360 is added
    // to keep the range rising; lines past 180 are labelled as western.
    double lonEnd = bottomRight.longitude < topLeft.longitude ? bottomRight.longitude + 360 : bottomRight.longitude;
    for (int i = 0; i < 64; ++i) {
        double lon = lonStart + i * step;
        if (lon > lonEnd) break;
        double x = convertCoordinateToPoint({center_.latitude, lon}).x;
        context.line({x, 0}, {x, rect.height()}, kGridLine, 1);
        double shown = lon > 180 ? lon - 360 : lon;
        // A label that would be cut at the right edge is left out.
        if (x + 72 > rect.width()) continue;
        context.drawText(degreesText(shown, false, decimals), {x + 3, rect.height() - layoutInsets_.bottom - 64, 90, 14},
                         font, kGridText, ui::TextAlignment::Left);
    }
    // Latitude lines run downwards from the first multiple of the step at or below the top edge,
    // at most 64 of them.
    double latStart = std::floor(topLeft.latitude / step) * step;
    for (int i = 0; i < 64; ++i) {
        double lat = latStart - i * step;
        if (lat < bottomRight.latitude) break;
        double y = convertCoordinateToPoint({lat, center_.longitude}).y;
        context.line({0, y}, {rect.width(), y}, kGridLine, 1);
        context.drawText(degreesText(lat, true, decimals), {rect.width() - layoutInsets_.right - 93, y - 15, 90, 14},
                         font, kGridText, ui::TextAlignment::Right);
    }
}

void MapView::placeAnnotationView(AnnotationView& view) const {
    if (!view.annotation()) return;
    ui::Point p = convertCoordinateToPoint(view.annotation()->coordinate());
    ui::Point o = view.centerOffset();
    ui::Size s = view.frame().size;
    // Centred on the annotation's point, moved by the view's centre offset and by its drop offset.
    double x = p.x + o.x - s.width / 2, y = p.y + o.y - s.height / 2 + view.dropOffset();
    view.setFrame({x, y, s.width, s.height});
}

void MapView::placeScaleBar() {
    ui::Rect b = bounds();
    scaleBar_->setFrame({12 + layoutInsets_.left, b.height() - layoutInsets_.bottom - 46, 130, 30});
    scaleBar_->update(metresPerPoint());
}

void MapView::layoutSubviews() {
    attachParts();
    placeScaleBar();
    for (const auto& [key, view] : views_) placeAnnotationView(*view);
    bringSubviewToFront(scaleBar_.get());
}

// ---------------------------------------------------------------- annotations

void MapView::addAnnotation(const std::shared_ptr<Annotation>& annotation) {
    // An annotation that is already shown is ignored. Without a view from the delegate, a pooled
    // "pin" view is reused or a new pin is made, raised by half its height so its bottom sits on
    // the coordinate.
    if (!annotation || views_.count(annotation.get())) return;
    auto keep = weak_from_this().lock();
    attachParts();
    annotations_.push_back(annotation);
    std::shared_ptr<AnnotationView> view;
    if (auto d = delegate()) view = d->viewForAnnotation(*this, annotation);
    if (!view) {
        auto pin = dequeueReusableAnnotationViewWithIdentifier("pin");
        if (!pin) pin = std::make_shared<PinAnnotationView>(annotation, "pin");
        pin->setAnnotation(annotation);
        pin->setCenterOffset({0, -pin->frame().height() / 2});
        view = pin;
    }
    if (view->annotation() != annotation) view->setAnnotation(annotation);
    // Views are keyed by the annotation's address.
    views_[annotation.get()] = view;
    insertSubviewBelow(view, scaleBar_.get());
    placeAnnotationView(*view);
    if (view->isSelected()) view->updateCallout(false);
    auto* pin = dynamic_cast<PinAnnotationView*>(view.get());
    if (pin && pin->animatesDrop()) {
        // From just above the map's top edge.
        view->startDrop(std::max(0.0, view->frame().maxY()));
    }
    setNeedsLayout();
}

void MapView::removeAnnotation(const std::shared_ptr<Annotation>& annotation) {
    if (!annotation) return;
    auto it = views_.find(annotation.get());
    // The annotation leaves the list even when it has no view.
    annotations_.erase(std::remove(annotations_.begin(), annotations_.end(), annotation), annotations_.end());
    if (it == views_.end()) return;
    auto view = it->second;
    views_.erase(it);
    view->removeFromSuperview();
    view->prepareForReuse();
    // The view goes back to its identifier's pool unless that pool already holds kReusePoolLimit
    // views; then it is dropped.
    auto& pool = pool_[view->reuseIdentifier()];
    if (pool.size() < kReusePoolLimit) pool.push_back(view);
    ui::setNeedsDisplay();
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
    for (const auto& a : annotations) removeAnnotation(a);
}

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(const std::shared_ptr<Annotation>& annotation) const {
    auto it = views_.find(annotation.get());
    return it == views_.end() ? nullptr : it->second;
}

std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier) {
    auto it = pool_.find(identifier);
    if (it == pool_.end() || it->second.empty()) return nullptr;
    // Hands out the view pooled last; null when that identifier's pool is empty or missing.
    auto view = it->second.back();
    it->second.pop_back();
    return view;
}

std::size_t MapView::reusePoolSize() const {
    std::size_t n = 0;
    for (const auto& [id, views] : pool_) n += views.size();
    return n;
}

void MapView::selectAnnotation(const std::shared_ptr<Annotation>& annotation, bool animated) {
    if (auto view = viewForAnnotation(annotation)) view->setSelected(true, animated);
}

void MapView::deselectAnnotation(const std::shared_ptr<Annotation>& annotation, bool animated) {
    if (auto view = viewForAnnotation(annotation)) view->setSelected(false, animated);
}

void MapView::addOverlay(const std::shared_ptr<Overlay>& overlay) {
    // A null overlay or one already added is ignored; overlays draw in the order added.
    if (!overlay || std::find(overlays_.begin(), overlays_.end(), overlay) != overlays_.end()) return;
    overlays_.push_back(overlay);
    ui::setNeedsDisplay();
}

void MapView::removeOverlay(const std::shared_ptr<Overlay>& overlay) {
    auto it = std::find(overlays_.begin(), overlays_.end(), overlay);
    if (it == overlays_.end()) return;
    overlays_.erase(it);
    ui::setNeedsDisplay();
}

void MapView::removeOverlays(const std::vector<std::shared_ptr<Overlay>>& overlays) {
    for (const auto& o : overlays) removeOverlay(o);
}

// -------------------------------------------------------------------- touches

void MapView::touchesBegan(const ui::Touches& touches) {
    for (const auto& t : touches) {
        ui::Point p = t.locationInView(this);
        // A finger already tracked under the same id is replaced, not added twice.
        fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == t.finger; }),
                       fingers_.end());
        fingers_.push_back({t.finger, p, p});
    }
    // A fresh gesture, since the only finger down arrived in this event: the counts from an
    // earlier gesture are reset.
    if (fingers_.size() == 1 && touches.size() == fingers_.size()) {
        maxFingers_ = 1;
        moved_ = false;
    }
    // The most fingers seen in this gesture decides between a one-finger and a two-finger tap.
    maxFingers_ = std::max<int>(maxFingers_, static_cast<int>(fingers_.size()));
    stopAnimation();
    // Each new finger restarts pan and pinch from the current state, so adding a finger does not
    // make the map jump.
    panStartCentre_ = center_;
    for (auto& f : fingers_) f.start = f.now;
    // The pinch uses the first two fingers; its anchor is the coordinate under their midpoint.
    if (fingers_.size() >= 2) {
        const Finger& a = fingers_[0];
        const Finger& b = fingers_[1];
        pinchStartDistance_ = std::hypot(a.now.x - b.now.x, a.now.y - b.now.y);
        pinchStartZoom_ = zoom_;
        pinchAnchor_ = convertPointToCoordinate({(a.now.x + b.now.x) / 2, (a.now.y + b.now.y) / 2});
    }
}

void MapView::touchesMoved(const ui::Touches& touches) {
    for (const auto& t : touches) {
        for (auto& f : fingers_) {
            if (f.id == t.finger) f.now = t.locationInView(this);
        }
    }
    if (fingers_.empty()) return;
    // Nothing moves until some finger has gone kDragSlop from its start; after that moved_ stays
    // set for the gesture and rules out a tap.
    if (!moved_) {
        for (const auto& f : fingers_) {
            if (std::hypot(f.now.x - f.start.x, f.now.y - f.start.y) >= kDragSlop) moved_ = true;
        }
        if (!moved_) return;
    }
    regionSet_ = true;
    ui::Rect b = bounds();
    if (fingers_.size() >= 2) {
        if (!zoomEnabled_ || pinchStartDistance_ <= 0) return;
        const Finger& a = fingers_[0];
        const Finger& c = fingers_[1];
        double distance = std::hypot(a.now.x - c.now.x, a.now.y - c.now.y);
        if (distance <= 0) return;
        // Zoom changes by log2 of the distance ratio: fingers twice as far apart add one level,
        // half as far take one away.
        double z = clampZoom(pinchStartZoom_ + std::log2(distance / pinchStartDistance_));
        // The place first between the fingers stays between them.
        ui::Point mid{(a.now.x + c.now.x) / 2, (a.now.y + c.now.y) / 2};
        // With scrolling off, the pinch zooms about the view's middle instead.
        if (!scrollEnabled_) mid = {b.width() / 2, b.height() / 2};
        ui::Point anchor = worldPoint(pinchAnchor_, z);
        zoom_ = z;
        center_ = normalised(coordinateAt({anchor.x - (mid.x - b.width() / 2), anchor.y - (mid.y - b.height() / 2)}, z));
        regionChanged();
        return;
    }
    if (!scrollEnabled_) return;
    const Finger& f = fingers_[0];
    ui::Point start = worldPoint(panStartCentre_, zoom_);
    // The start centre's world point moves against the finger's total travel since the start, so
    // dragging right moves the map right.
    center_ = normalised(coordinateAt({start.x - (f.now.x - f.start.x), start.y - (f.now.y - f.start.y)}, zoom_));
    regionChanged();
}

void MapView::touchesEnded(const ui::Touches& touches) {
    ui::Point last = touches.empty() ? ui::Point{} : touches.front().locationInView(this);
    for (const auto& t : touches) {
        fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == t.finger; }),
                       fingers_.end());
    }
    if (!fingers_.empty()) {
        // One finger left of a pinch goes on panning from here.
        panStartCentre_ = center_;
        for (auto& f : fingers_) f.start = f.now;
        return;
    }
    // A gesture that never passed the drag slop is a tap, counted with the most fingers seen in
    // it.
    if (!moved_) handleTap(last, maxFingers_);
    maxFingers_ = 0;
    moved_ = false;
}

// A cancelled gesture ends without a tap.
void MapView::touchesCancelled(const ui::Touches&) {
    fingers_.clear();
    maxFingers_ = 0;
    moved_ = false;
}

bool MapView::wheelTurned(const ui::WheelTurn& turn) {
    // Zooms one level per notch about the pointer, against the sign of notches.y; answers false
    // when zoom is off or the turn has no vertical part.
    if (!zoomEnabled_ || turn.notches.y == 0) return false;
    auto keep = weak_from_this().lock();
    zoomBy(-turn.notches.y, convertPointFromWindow(turn.location), false);
    return true;
}

bool MapView::keyPressed(const ui::KeyStroke& key) {
    if (!zoomEnabled_ || key.code != ui::Key::Character) return false;
    double levels = 0;
    // '+' or '=' zooms in and '-' zooms out by one level about the middle; other characters answer
    // false.
    if (key.character == '+' || key.character == '=') levels = 1;
    else if (key.character == '-') levels = -1;
    else return false;
    auto keep = weak_from_this().lock();
    zoomBy(levels, {bounds().width() / 2, bounds().height() / 2}, false);
    return true;
}

// A two-finger tap zooms out one level about the middle. A one-finger tap within 0.3 s and 30
// points of the previous one zooms in about itself, and clearing haveLastTap_ makes a third tap
// start a new pair.
void MapView::handleTap(ui::Point point, int fingers) {
    auto keep = weak_from_this().lock();
    if (fingers >= 2) {
        if (zoomEnabled_) zoomBy(-1, {bounds().width() / 2, bounds().height() / 2}, true);
        haveLastTap_ = false;
        return;
    }
    auto now = platform::RunLoop::main().now();
    bool second = haveLastTap_ && platform::toSeconds(now - lastTapTime_) <= kDoubleTapSeconds &&
                  std::hypot(point.x - lastTapPoint_.x, point.y - lastTapPoint_.y) <= kDoubleTapDistance;
    if (second) {
        haveLastTap_ = false;
        if (zoomEnabled_) zoomBy(1, point, true);
        return;
    }
    haveLastTap_ = true;
    lastTapTime_ = now;
    lastTapPoint_ = point;
    // A tap on a pin selects it; a tap elsewhere closes the callout.
    std::shared_ptr<AnnotationView> hit;
    // When views overlap, the last view in views_ order that contains the point wins.
    for (const auto& [key, view] : views_) {
        ui::Point local = convertPointToView(point, view.get());
        if (view->bounds().contains(local)) hit = view;
    }
    if (hit) {
        hit->setSelected(true, true);
        return;
    }
    // Every selected annotation view is deselected, animated.
    for (const auto& [key, view] : views_) {
        if (view->isSelected()) view->setSelected(false, true);
    }
}

}  // namespace kits
