#pragma once
// The view of one annotation on a map: where it stands, whether it is
// selected and shows its callout, and its drop onto the map. The map places
// it, hands it out from its reuse pool and moves it (UI thread).

#include <memory>
#include <string>

#include "platform/base/timer.h"
#include "platform/kits/callout_view.h"
#include "platform/kits/map_annotation.h"
#include "platform/ui/view.h"

namespace kits {

class MapView;

// The view of one annotation. Its centre sits on the annotation's point,
// moved by centerOffset.
class AnnotationView : public ui::View {
public:
    AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);
    ~AnnotationView() override;
    std::string className() const override { return "AnnotationView"; }

    std::shared_ptr<Annotation> annotation() const { return annotation_; }
    void setAnnotation(std::shared_ptr<Annotation> annotation);
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    ui::Point centerOffset() const { return centerOffset_; }
    void setCenterOffset(ui::Point offset);
    bool canShowCallout() const { return canShowCallout_; }
    void setCanShowCallout(bool can) { canShowCallout_ = can; }

    // Selected with a callout allowed and a title: the callout shows
    // (animated: it grows out of the pin).
    bool isSelected() const { return selected_; }
    void setSelected(bool selected, bool animated = false);
    // The callout while it shows, else nullptr.
    std::shared_ptr<CalloutView> calloutView() const { return callout_; }

    // Called before the map hands out a pooled view again.
    virtual void prepareForReuse();

    // The map this view is on, if any.
    MapView* mapView() const;

    // The drop: the view falls from above the map's top to its place.
    bool isDropping() const { return dropTimer_ != nullptr; }
    double dropOffset() const { return dropOffset_; }

protected:
    friend class MapView;
    void startDrop(double distance);
    void finishDrop();
    void updateCallout(bool animated);

private:
    std::shared_ptr<Annotation> annotation_;
    std::string reuseIdentifier_;
    ui::Point centerOffset_;
    bool canShowCallout_ = false;
    bool selected_ = false;
    std::shared_ptr<CalloutView> callout_;
    std::shared_ptr<platform::Timer> dropTimer_;
    double dropOffset_ = 0;
};

}  // namespace kits
