#pragma once
// An office on the map: the map fills the screen; on every appearance it is
// set to zoom level 14 with the scale bar and zooming by gesture, and the
// office's coordinate (through single precision, as the office list gives
// it) is reverse-geocoded. A successful answer replaces every pin with one
// pin at the answer's location, titled with the office's name, its callout
// open, and centres the map there; a failed one leaves no pin.

#include <memory>
#include <string>

#include "core/app/screen_bases.h"
#include "platform/kits/map_view.h"
#include "platform/kits/reverse_geocoder.h"

namespace shebao {

class MapViewController : public BaseViewController,
                          public kits::MapViewDelegate,
                          public kits::ReverseGeocoderDelegate {
public:
    std::string className() const override { return "MapViewController"; }

    // "latitude", "longitude" or "Annontitle"; other keys are ignored.
    void setValueForKey(const std::string& key, const std::string& value);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::shared_ptr<kits::AnnotationView> viewForAnnotation(kits::MapView& map,
                                                            const std::shared_ptr<kits::Annotation>& annotation) override;
    void onGetReverseGeoCodeResult(kits::ReverseGeocoder& searcher, const kits::ReverseGeocodeResult& result,
                                   int error) override;

    std::string latitude, longitude, Annontitle;
    const std::shared_ptr<kits::MapView>& locationview() const { return locationview_; }
    const std::shared_ptr<kits::ReverseGeocoder>& geocoder() const { return geocoder_; }
    // Geocoder answers the screen has taken, failures included.
    std::size_t answersTaken() const { return answersTaken_; }

    // The office's point as the geocoder is asked for it: each text read as
    // a single-precision number (as a text's float value: 0 when it is not
    // a number), then widened.
    static kits::Coordinate pointFromTexts(const std::string& latitude, const std::string& longitude);
    static ui::Rect mapFrameForScreenHeight(double height);

    static constexpr float kZoomLevel = 14.0f;
    static constexpr const char* kPinIdentifier = "annotationViewID";

private:
    std::shared_ptr<kits::MapView> locationview_;
    std::shared_ptr<kits::ReverseGeocoder> geocoder_;
    std::size_t answersTaken_ = 0;
};

inline constexpr const char* kOfficeMapTitle = "社保服务网点-位置";

}  // namespace shebao
