#pragma once
// The map view: a map of square pictures from the tile store, drawn at a
// zoom level about a centre coordinate, with pins (annotation views) on it,
// their callouts, overlays, a scale bar and a coordinate grid where no
// picture is there. A finger pans it; a double tap zooms in about the tap,
// two fingers pinch it larger or smaller, a tap with two fingers zooms out;
// on the desktop the wheel and the "+" and "-" keys zoom it.
//
// The screen that shows a map tells it when it will appear and disappear
// (viewWillAppear / viewWillDisappear): pictures are asked for only while it
// is shown. Pin views are asked of the delegate and come back to a reuse
// pool when their annotation is removed.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/timer.h"
#include "platform/kits/annotation_view.h"
#include "platform/kits/map_annotation.h"
#include "platform/kits/map_geometry.h"
#include "platform/kits/map_overlay.h"
#include "platform/kits/pin_annotation_view.h"
#include "platform/kits/scale_bar_view.h"
#include "platform/kits/tile_store.h"
#include "platform/ui/view.h"

namespace kits {

class MapView;

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    // The view for an annotation; nullptr: the map makes a plain red pin.
    virtual std::shared_ptr<AnnotationView> viewForAnnotation(MapView& /*map*/,
                                                              const std::shared_ptr<Annotation>& /*annotation*/) {
        return nullptr;
    }
    // After the centre or the zoom level changed.
    virtual void regionDidChange(MapView& /*map*/) {}
};

class MapView : public ui::View {
public:
    // `store` nullptr: the tile store of the current settings.
    explicit MapView(ui::Rect frame = {}, std::shared_ptr<TileStore> store = nullptr);
    ~MapView() override;
    std::string className() const override { return "MapView"; }

    // The screen's appearance: pictures are asked for between the two.
    void viewWillAppear();
    void viewWillDisappear();
    bool isShown() const { return shown_; }

    std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Zoom level, clamped to the kit's levels (3 to 19).
    float zoomLevel() const { return static_cast<float>(zoom_); }
    void setZoomLevel(float level);
    double zoom() const { return zoom_; }
    // Zooms by `levels` keeping the map point under `about` (view points) in place.
    void zoomBy(double levels, ui::Point about, bool animated);
    static constexpr double kMinimumZoom = 3;
    static constexpr double kMaximumZoom = 19;

    bool showsScale() const { return showsScale_; }
    void setShowsScale(bool shows);
    // How far the map's own marks (the scale bar, the coordinate labels of
    // the grid, the attribution line) keep from its edges: the room that
    // bars laid over the map take, such as a tab bar at its foot. The
    // pictures and the pins still fill the whole view.
    ui::EdgeInsets layoutInsets() const { return layoutInsets_; }
    void setLayoutInsets(ui::EdgeInsets insets);
    bool isZoomEnabled() const { return zoomEnabled_; }
    void setZoomEnabled(bool enabled) { zoomEnabled_ = enabled; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }

    Coordinate centerCoordinate() const { return center_; }
    void setCenterCoordinate(const Coordinate& centre, bool animated = false);

    // Annotations, in the order added.
    const std::vector<std::shared_ptr<Annotation>>& annotations() const { return annotations_; }
    // Adds it and asks the delegate for its view (made at once).
    void addAnnotation(const std::shared_ptr<Annotation>& annotation);
    // Removes it; its view goes to the reuse pool.
    void removeAnnotation(const std::shared_ptr<Annotation>& annotation);
    void removeAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations);
    // The view shown for an annotation, if any.
    std::shared_ptr<AnnotationView> viewForAnnotation(const std::shared_ptr<Annotation>& annotation) const;
    // A pooled view with this identifier, or nullptr.
    std::shared_ptr<AnnotationView> dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier);
    std::size_t reusePoolSize() const;

    void selectAnnotation(const std::shared_ptr<Annotation>& annotation, bool animated);
    void deselectAnnotation(const std::shared_ptr<Annotation>& annotation, bool animated);

    const std::vector<std::shared_ptr<Overlay>>& overlays() const { return overlays_; }
    void addOverlay(const std::shared_ptr<Overlay>& overlay);
    void removeOverlay(const std::shared_ptr<Overlay>& overlay);
    void removeOverlays(const std::vector<std::shared_ptr<Overlay>>& overlays);

    // Between coordinates and this view's points.
    ui::Point convertCoordinateToPoint(const Coordinate& c) const;
    Coordinate convertPointToCoordinate(ui::Point p) const;
    // Ground metres per point at the centre.
    double metresPerPoint() const;

    // The whole-level tiles that cover the view now, nearest the centre first.
    std::vector<TileAddress> visibleTiles() const;
    // The whole level pictures are drawn from at the current zoom.
    int tileLevel() const;
    const std::shared_ptr<TileStore>& tileStore() const { return store_; }
    const std::shared_ptr<ScaleBarView>& scaleBar() const { return scaleBar_; }

    void draw(ui::DrawingContext& context, const ui::Rect& rect) const override;
    void layoutSubviews() override;
    void didMoveToWindow() override;
    void touchesBegan(const ui::Touches& touches) override;
    void touchesMoved(const ui::Touches& touches) override;
    void touchesEnded(const ui::Touches& touches) override;
    void touchesCancelled(const ui::Touches& touches) override;
    // The mouse wheel zooms about the pointer, one level a notch (turned
    // towards the user: out); the keys "+" (or "=", which shares its key)
    // and "-" zoom in and out one level about the centre. Within the kit's
    // levels, and only while zooming is allowed.
    bool wheelTurned(const ui::WheelTurn& turn) override;
    bool keyPressed(const ui::KeyStroke& key) override;

    // Pool size kept per reuse identifier.
    static constexpr std::size_t kReusePoolLimit = 8;

private:
    struct Finger {
        int id = 0;
        ui::Point start;
        ui::Point now;
    };
    void attachParts();
    void regionChanged();
    void requestTiles();
    void placeAnnotationView(AnnotationView& view) const;
    void placeScaleBar();
    void stopAnimation();
    void animateTo(Coordinate centre, double zoom);
    void handleTap(ui::Point point, int fingers);
    ui::Point worldCentre(int level) const;
    void drawGrid(ui::DrawingContext& context, const ui::Rect& rect) const;
    bool drawTile(ui::DrawingContext& context, const TileAddress& tile, const ui::Rect& box) const;

    std::shared_ptr<TileStore> store_;
    int listener_ = 0;
    bool shown_ = false;
    bool disappeared_ = false;
    bool regionSet_ = false;
    std::weak_ptr<MapViewDelegate> delegate_;
    Coordinate center_;
    double zoom_ = 12;
    bool showsScale_ = false;
    bool zoomEnabled_ = true;
    bool scrollEnabled_ = true;
    std::vector<std::shared_ptr<Annotation>> annotations_;
    std::map<const Annotation*, std::shared_ptr<AnnotationView>> views_;
    std::map<std::string, std::vector<std::shared_ptr<AnnotationView>>> pool_;
    std::vector<std::shared_ptr<Overlay>> overlays_;
    std::shared_ptr<ScaleBarView> scaleBar_;
    std::string attribution_;
    ui::EdgeInsets layoutInsets_;

    // Touches.
    std::vector<Finger> fingers_;
    int maxFingers_ = 0;
    bool moved_ = false;
    Coordinate panStartCentre_;
    double pinchStartZoom_ = 0;
    double pinchStartDistance_ = 0;
    Coordinate pinchAnchor_;
    platform::TimePoint lastTapTime_{};
    ui::Point lastTapPoint_;
    bool haveLastTap_ = false;
    std::shared_ptr<platform::Timer> animation_;
};

}  // namespace kits
