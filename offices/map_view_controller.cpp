/*
 * Shows one office on a map. The list screen hands over latitude, longitude and title as texts
 * through setValueForKey before the screen appears. viewDidLoad builds the map view and the
 * reverse geocoder. Each viewWillAppear applies the map settings, makes this screen the delegate
 * of both, and asks for the point read from the texts; viewWillDisappear detaches the delegates
 * again. The answer comes back in onGetReverseGeoCodeResult, which rebuilds the pins;
 * viewForAnnotation supplies the pin's view.
 */
#include "offices/map_view_controller.h"

#include <cmath>
#include <cstdlib>

#include "offices/social_security_view_controller.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"

namespace shebao {
namespace {

// A text's float value: the leading decimal number, 0 when there is none.
float floatValue(const std::string& text) {
    // Leading blanks and tabs are skipped so that the check below sees the first real character
    // after an optional sign.
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t') ++begin;
    // Only plain decimals count (no hex, "inf" or "nan").
    const char* p = begin;
    if (*p == '+' || *p == '-') ++p;
    // A number must start with a digit, or with a dot followed by a digit. So " 36.0671" and "-.5"
    // are read, while "abc", "." and "inf" give 0.
    if (!(std::isdigit(static_cast<unsigned char>(*p)) || (*p == '.' && std::isdigit(static_cast<unsigned char>(p[1]))))) {
        return 0.0f;
    }
    char* end = nullptr;
    float value = std::strtof(begin, &end);
    // An overflowing text such as "1e39" makes strtof return infinity, which is turned into 0 as
    // well.
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

// Values are only stored here; they are read in viewWillAppear, so they must be set before the
// screen appears.
void MapViewController::setValueForKey(const std::string& key, const std::string& value) {
    if (key == "latitude") latitude = value;
    else if (key == "longitude") longitude = value;
    else if (key == "Annontitle") Annontitle = value;
}

// Only the four listed heights get a frame. Any other height gives an empty rect, which leaves the
// map without a size.
ui::Rect MapViewController::mapFrameForScreenHeight(double height) {
    if (height == 480) return {0, 0, 320, 480};
    if (height == 568) return {0, 0, 320, 568};
    if (height == 667) return {0, 0, 375, 667};
    if (height == 736) return {0, 0, 414, 736};
    return {};
}

// Passing through float rounds each degree value to single precision before widening. For values
// between 32 and 64 that is within about two millionths of a degree.
kits::Coordinate MapViewController::pointFromTexts(const std::string& latitude, const std::string& longitude) {
    float lat = floatValue(latitude);
    float lon = floatValue(longitude);
    return {static_cast<double>(lat), static_cast<double>(lon)};
}

void MapViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The map's frame is chosen once, when the view loads, from the main screen's height.
    locationview_ = std::make_shared<kits::MapView>(mapFrameForScreenHeight(ui::Screen::mainBounds().height()));
    view()->addSubview(locationview_);
    setTitle(kOfficeMapTitle);
    navigationItem()->setTitle(kOfficeMapTitle);
    geocoder_ = kits::ReverseGeocoder::create();
}

void MapViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    locationview_->viewWillAppear();
    locationview_->setZoomLevel(kZoomLevel);
    locationview_->setShowsScale(true);
    locationview_->setZoomEnabled(true);
    // The map fills the screen; its scale bar and labels stay above the tab bar.
    locationview_->setLayoutInsets({0, 0, tabBarCover(*this), 0});
    // Delegates are set on every appearance and cleared on disappearance, so only a shown screen
    // takes map and geocoder callbacks. They are held as weak pointers.
    auto self = this->self<MapViewController>();
    locationview_->setDelegate(std::weak_ptr<kits::MapViewDelegate>(self));
    geocoder_->setDelegate(std::weak_ptr<kits::ReverseGeocoderDelegate>(self));
    kits::Coordinate point = pointFromTexts(latitude, longitude);
    // Whether the look-up could start is not looked at: without an answer
    // the map simply shows no pin.
    geocoder_->reverseGeocode(point);
}

void MapViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    locationview_->viewWillDisappear();
    locationview_->setDelegate({});
    geocoder_->setDelegate({});
}

std::shared_ptr<kits::AnnotationView> MapViewController::viewForAnnotation(
    kits::MapView& map, const std::shared_ptr<kits::Annotation>& annotation) {
    // A recycled pin view is reused when the map has one; only a new view is made red and given
    // the drop animation.
    auto view = map.dequeueReusableAnnotationViewWithIdentifier(kPinIdentifier);
    if (!view) {
        auto pin = std::make_shared<kits::PinAnnotationView>(annotation, kPinIdentifier);
        pin->setPinColor(kits::PinColor::Red);
        pin->setAnimatesDrop(true);
        view = pin;
    }
    // Moving the view up by half its height puts the pin's foot, not its centre, on the point. A
    // 40-high view moves 20 up.
    view->setCenterOffset({0, -view->frame().height() * 0.5});
    view->setAnnotation(annotation);
    view->setCanShowCallout(true);
    view->setSelected(true, true);
    return view;
}

void MapViewController::onGetReverseGeoCodeResult(kits::ReverseGeocoder&, const kits::ReverseGeocodeResult& result,
                                                  int error) {
    // The count rises before the error check, so failed answers are counted too.
    ++answersTaken_;
    auto annotations = locationview_->annotations();
    // Old pins and overlays are removed on every answer, so a failed look-up leaves an empty map
    // rather than a stale pin.
    locationview_->removeAnnotations(annotations);
    auto overlays = locationview_->overlays();
    locationview_->removeOverlays(overlays);
    if (error != 0) return;
    auto pin = std::make_shared<kits::PointAnnotation>();
    // The pin goes where the geocoder's answer says, not at the point that was asked for.
    pin->setCoordinate(result.location);
    pin->setTitle(Annontitle);
    locationview_->addAnnotation(pin);
    locationview_->setCenterCoordinate(result.location, false);
}

}  // namespace shebao
