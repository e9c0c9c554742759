/*
 * Turns a coordinate into an address through a web service named in the settings. reverseGeocode
 * checks the point and builds the request with requestUrl. It then fetches on a background queue,
 * parses with readAnswer and posts the outcome to the main run loop. There deliver logs failures
 * and hands only the newest request's result to the delegate. The pending work holds the geocoder
 * weakly, so a geocoder released in the meantime gets no callback.
 */
#include "platform/kits/reverse_geocoder.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/base/dispatch.h"
#include "platform/base/log.h"
#include "platform/base/run_loop.h"
#include "platform/base/settings.h"
#include "platform/net/http_get.h"

namespace kits {
namespace {

// The shortest text that reads back as the same double, so the service
// gets exactly the point it was given.
std::string degrees(double value) {
    char buffer[40];
    // to_chars without a format writes the shortest text that reads back as the same double; if it
    // ever fails, the value is sent as 0.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// A number or a decimal text; anything else is no number.
bool readDegrees(const nlohmann::json& value, double& out) {
    if (value.is_number()) {
        out = value.get<double>();
        return std::isfinite(out);
    }
    if (!value.is_string()) return false;
    const std::string& text = value.get_ref<const std::string&>();
    // The 32-character cap and the character filter reject exponents, spaces, nan and inf before
    // strtod sees them. strtod must then consume the whole text, so "1-2" passes the filter but
    // stops at the minus and is refused.
    if (text.empty() || text.size() > 32) return false;
    for (char c : text) {
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+')) return false;
    }
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

const char* errorName(int error) {
    switch (error) {
    case kGeocodeNoResult: return "no address there";
    case kGeocodeNetworkError: return "service unreachable";
    case kGeocodeBadAnswer: return "unexpected answer";
    default: return "failed";
    }
}

}  // namespace

std::shared_ptr<ReverseGeocoder> ReverseGeocoder::create() {
    return std::shared_ptr<ReverseGeocoder>(new ReverseGeocoder());
}

std::string ReverseGeocoder::requestUrl(const Coordinate& point) {
    std::string base = platform::settings().string("map.geocoder_url");
    if (!platform::net::isSupportedUrl(base)) return {};
    // Control characters, spaces or '#' in the base make the setting unusable. The empty URL
    // returned here is what reverseGeocode treats as no service set.
    for (char c : base) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == '#') return {};
    }
    // A base that already carries a query gets the coordinates appended after '&'; otherwise they
    // follow '?'.
    char separator = base.find('?') == std::string::npos ? '?' : '&';
    return base + separator + "lat=" + degrees(point.latitude) + "&lon=" + degrees(point.longitude);
}

int ReverseGeocoder::readAnswer(long status, const std::string& body, ReverseGeocodeResult& result) {
    // Checks run in order: status, JSON object, address presence and type, coordinates, then
    // emptiness. So an empty address with bad coordinates counts as a bad answer, and result is
    // written only on success.
    if (status == 404) return kGeocodeNoResult;
    if (status != 200) return kGeocodeBadAnswer;
    auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return kGeocodeBadAnswer;
    auto address = json.find("address");
    if (address == json.end() || address->is_null()) return kGeocodeNoResult;
    if (!address->is_string()) return kGeocodeBadAnswer;
    auto lat = json.find("latitude");
    auto lon = json.find("longitude");
    Coordinate at;
    if (lat == json.end() || lon == json.end() || !readDegrees(*lat, at.latitude) ||
        !readDegrees(*lon, at.longitude) || !isValidCoordinate(at)) {
        return kGeocodeBadAnswer;
    }
    if (address->get_ref<const std::string&>().empty()) return kGeocodeNoResult;
    result.location = at;
    result.address = address->get<std::string>();
    return kGeocodeOk;
}

bool ReverseGeocoder::reverseGeocode(const Coordinate& point) {
    if (!isValidCoordinate(point)) {
        platform::log("map: reverse geocoding not started: not a coordinate");
        return false;
    }
    std::string url = requestUrl(point);
    if (url.empty()) {
        platform::log("map: reverse geocoding not started: no geocoding service set (map.geocoder_url)");
        return false;
    }
    // latest_ numbers each started request; deliver compares against it to drop answers to
    // requests that a newer one has replaced.
    int sequence = ++latest_;
    ++started_;
    double timeout = platform::settings().number("map.geocoder_timeout", 10);
    // A timeout outside (0, 300] seconds, or one that is not a number, falls back to 10 seconds.
    if (!(timeout > 0 && timeout <= 300)) timeout = 10;
    std::weak_ptr<ReverseGeocoder> weak = weak_from_this();
    platform::dispatch::globalAsync([weak, url, sequence, timeout] {
        platform::net::GetOptions options;
        options.timeoutSeconds = timeout;
        options.maxBytes = 64 * 1024;
        options.headers = {"Accept: application/json"};
        auto answer = platform::net::get(url, options);
        ReverseGeocodeResult result;
        int error;
        std::string why;
        if (answer.transportFailed) {
            // An answer over the 64 KiB cap counts as a bad answer rather than a network error.
            error = answer.tooLarge ? kGeocodeBadAnswer : kGeocodeNetworkError;
            why = answer.tooLarge ? "answer too large" : platform::net::failureName(answer.failure);
        } else {
            error = readAnswer(answer.status, answer.body, result);
            why = "status " + std::to_string(answer.status);
        }
        platform::RunLoop::main().post([weak, sequence, result = std::move(result), error, why]() mutable {
            if (auto self = weak.lock()) self->deliver(sequence, std::move(result), error, std::move(why));
        });
    });
    return true;
}

void ReverseGeocoder::deliver(int sequence, ReverseGeocodeResult result, int error, std::string why) {
    if (error != kGeocodeOk) {
        platform::log("map: reverse geocoding failed, error " + std::to_string(error) + " (" + errorName(error) +
                      ", " + why + ")");
    }
    // A newer request replaces this one.
    if (sequence != latest_) return;
    // A strong reference keeps the geocoder alive while the delegate runs, even if the delegate
    // drops its own last reference during the callback.
    auto keep = shared_from_this();
    if (auto d = delegate()) d->onGetReverseGeoCodeResult(*this, result, error);
}

}  // namespace kits
