#pragma once
// The reverse geocoder: asks the geocoding service named by the setting
// "map.geocoder_url" for the street address at a coordinate, on a worker
// thread, and answers its delegate on the UI thread.
//
// The service is asked with GET <address>?lat=<latitude>&lon=<longitude>
// (decimal degrees) and answers a JSON object
//   {"latitude": 39.9, "longitude": 116.4, "address": "..."}
// (latitude and longitude may also be texts). Error codes of the answer:
//   0  found: the result has a location and an address
//   1  the service knows no address there (status 404, or no address)
//   2  the service could not be reached (refused, time-out, reset)
//   3  the service answered something else (another status, not that object)
// Only the latest request is answered; an answer that arrives while the
// geocoder has no delegate is dropped. Each failure is logged once.

#include <atomic>
#include <memory>
#include <string>

#include "platform/kits/map_geometry.h"

namespace kits {

class ReverseGeocoder;

struct ReverseGeocodeResult {
    Coordinate location;
    std::string address;
};

enum ReverseGeocodeError {
    kGeocodeOk = 0,
    kGeocodeNoResult = 1,
    kGeocodeNetworkError = 2,
    kGeocodeBadAnswer = 3,
};

class ReverseGeocoderDelegate {
public:
    virtual ~ReverseGeocoderDelegate() = default;
    virtual void onGetReverseGeoCodeResult(ReverseGeocoder& searcher, const ReverseGeocodeResult& result,
                                           int error) = 0;
};

class ReverseGeocoder : public std::enable_shared_from_this<ReverseGeocoder> {
public:
    static std::shared_ptr<ReverseGeocoder> create();

    std::shared_ptr<ReverseGeocoderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ReverseGeocoderDelegate> delegate) { delegate_ = std::move(delegate); }

    // Starts a look-up; answers false (and nothing comes) when there is no
    // usable service address or the coordinate is not one.
    bool reverseGeocode(const Coordinate& point);

    // The address that would be asked for `point` ("" without a service).
    static std::string requestUrl(const Coordinate& point);
    // Reads the service's answer (status and body) into a result and error code.
    static int readAnswer(long status, const std::string& body, ReverseGeocodeResult& result);

    // Requests started by this geocoder so far.
    int requestsStarted() const { return started_.load(); }

private:
    ReverseGeocoder() = default;
    void deliver(int sequence, ReverseGeocodeResult result, int error, std::string why);

    std::weak_ptr<ReverseGeocoderDelegate> delegate_;
    std::atomic<int> started_{0};
    int latest_ = 0;
};

}  // namespace kits
