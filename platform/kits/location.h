#pragma once
// The location manager as the application uses it: asked for permission,
// configured and started at launch. There is no positioning here: the
// manager keeps what it was asked, and its authorization status is a setting
// ("location.status": 0 not determined, 1 restricted, 2 denied, 3 always,
// 4 when in use) so that the permission paths can be exercised.

#include <memory>

namespace kits {

enum class AuthorizationStatus {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

class LocationManager;

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void locationManager_didChangeAuthorizationStatus(LocationManager& manager,
                                                              AuthorizationStatus status) = 0;
};

class LocationManager {
public:
    static AuthorizationStatus authorizationStatus();

    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<LocationManagerDelegate> delegate() const { return delegate_.lock(); }

    // Both answer true: the request is taken (there is no permission dialog).
    bool requestAlwaysAuthorization();
    bool requestWhenInUseAuthorization();
    // Best available accuracy is the default; a negative distance filter means none.
    void setDesiredAccuracyBest() { bestAccuracy_ = true; }
    void setDistanceFilter(double metres) { distanceFilter_ = metres; }
    void startUpdatingLocation() { updating_ = true; }

    int alwaysRequests() const { return alwaysRequests_; }
    int whenInUseRequests() const { return whenInUseRequests_; }
    bool bestAccuracy() const { return bestAccuracy_; }
    double distanceFilter() const { return distanceFilter_; }
    bool isUpdating() const { return updating_; }

private:
    std::weak_ptr<LocationManagerDelegate> delegate_;
    int alwaysRequests_ = 0;
    int whenInUseRequests_ = 0;
    bool bestAccuracy_ = false;
    double distanceFilter_ = 0;
    bool updating_ = false;
};

// A distance filter of "none".
inline constexpr double kDistanceFilterNone = -1;

}  // namespace kits
