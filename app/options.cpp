/*
 * Turns the program's flags into an Options value and then into settings. parseOptions walks the
 * arguments once and keeps only the first error, using parseScreen, parseNumber and parseServerUrl
 * to check values as they come. applyOptions then writes only the values that were set, with
 * numbers turned to text by toText. The server URL is parsed twice: once in parseOptions to reject
 * it, and again in applyOptions to split it into settings.
 */
#include "app/options.h"

#include <charconv>
#include <cstdlib>

#include "platform/base/settings.h"

namespace app {
namespace {

// The whole text must be consumed by strtod: "2" passes, but "2x" or "" fail, and out is left
// untouched on failure.
bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return false;
    out = v;
    return true;
}

// "375x667" splits at the first 'x' into 375 and 667. Only the four listed sizes are accepted; any
// other well-formed pair still fails.
bool parseScreen(const std::string& text, double& width, double& height) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    double w = 0, h = 0;
    if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h)) return false;
    // The phone screens the layouts are made for.
    static const double known[][2] = {{320, 480}, {320, 568}, {375, 667}, {414, 736}};
    for (const auto& k : known) {
        if (k[0] == w && k[1] == h) {
            width = w;
            height = h;
            return true;
        }
    }
    return false;
}

// std::to_string gives six decimals: 3 becomes "3.000000", then "3.", then "3"; 1.5 becomes "1.5".
std::string toText(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

std::string usage() {
    return "usage: shebao [options]\n"
           "  --screen WxH     screen in points: 320x480, 320x568, 375x667 or 414x736\n"
           "  --scale N        pixels per point (1 to 3; default: the largest up to 2 that fits the display)\n"
           "  --server URL     the agency server, e.g. http://127.0.0.1:9500\n"
           "  --headless       no window\n"
           "  --script FILE    run a script of driver commands, then exit\n"
           "  --snapshot DIR   write a PNG of the screen after each script step\n"
           "  --defaults FILE  the user defaults file\n"
           "  --set KEY=VALUE  any setting; --settings FILE: the settings file\n";
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    // Only the first failure is kept, and the loop condition stops at it, so later arguments are
    // never examined.
    auto fail = [&o](std::string why) {
        if (o.error.empty()) o.error = std::move(why);
    };
    for (size_t i = 0; i < args.size() && o.error.empty(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        // "--scale=2" splits into flag "--scale" and inline value "2"; the split happens only for
        // arguments starting with "--".
        if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
        }
        // Takes the inline value or consumes the next argument by advancing i; a missing or empty
        // value is an error.
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
            } else if (i + 1 < args.size()) {
                out = args[++i];
            } else {
                fail(flag + " needs a value");
                return false;
            }
            if (out.empty()) {
                fail(flag + " needs a value");
                return false;
            }
            return true;
        };
        std::string v;
        if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--help" || flag == "-h") {
            o.help = true;
        } else if (flag == "--screen") {
            // value runs first and fails on its own, so the screen message appears only for a
            // value that was present but not accepted.
            if (value(v) && !parseScreen(v, o.width, o.height))
                fail("unknown screen " + v + " (320x480, 320x568, 375x667 or 414x736)");
        } else if (flag == "--scale") {
            // parseNumber writes o.scale even when the range check then fails; the failure ends
            // the loop and sets error.
            if (value(v) && (!parseNumber(v, o.scale) || o.scale < 1 || o.scale > 3))
                fail("the scale must be a number from 1 to 3, not " + v);
        } else if (flag == "--server") {
            if (value(v)) {
                if (parseServerUrl(v)) o.server = v;
                else fail("not a server address: " + v);
            }
        } else if (flag == "--script") {
            value(o.script);
        } else if (flag == "--snapshot") {
            value(o.snapshotDir);
        } else if (flag == "--defaults") {
            value(o.defaultsPath);
        } else {
            // Reports the argument as given, including any "=value".
            fail("unknown option " + args[i]);
        }
    }
    return o;
}

std::optional<ServerAddress> parseServerUrl(const std::string& url) {
    ServerAddress a;
    auto sep = url.find("://");
    if (sep == std::string::npos) return std::nullopt;
    a.scheme = url.substr(0, sep);
    if (a.scheme != "http" && a.scheme != "https") return std::nullopt;
    std::string rest = url.substr(sep + 3);
    auto slash = rest.find('/');
    std::string hostPort = rest.substr(0, slash);
    // A lone "/" after the host leaves path empty, as does no slash at all.
    if (slash != std::string::npos && slash + 1 < rest.size()) a.path = rest.substr(slash);
    if (hostPort.empty()) return std::nullopt;
    auto colon = hostPort.rfind(':');
    // A ']' in host:port skips the colon split, so the whole part becomes the host and the port
    // defaults by scheme.
    if (colon != std::string::npos && hostPort.find(']') == std::string::npos) {
        a.host = hostPort.substr(0, colon);
        a.port = hostPort.substr(colon + 1);
        int port = 0;
        auto [end, ec] = std::from_chars(a.port.data(), a.port.data() + a.port.size(), port);
        // The port must be all digits and within 1 to 65535; "0", "70000" or "95a" reject the URL.
        if (ec != std::errc() || end != a.port.data() + a.port.size() || port <= 0 || port > 65535)
            return std::nullopt;
    } else {
        a.host = hostPort;
        a.port = a.scheme == "https" ? "443" : "80";
    }
    if (a.host.empty()) return std::nullopt;
    return a;
}

void applyOptions(const Options& o, platform::Settings& settings) {
    // Zero means not given, so the settings keep their own screen and scale.
    if (o.width > 0 && o.height > 0) {
        settings.setFlag("screen.width", toText(o.width));
        settings.setFlag("screen.height", toText(o.height));
    }
    if (o.scale > 0) settings.setFlag("screen.scale", toText(o.scale));
    // An empty or rejected server string fails to parse here, so nothing server-related is
    // written.
    if (auto server = parseServerUrl(o.server)) {
        settings.setFlag("server.scheme", server->scheme);
        settings.setFlag("server.host", server->host);
        settings.setFlag("server.port", server->port);
        if (!server->path.empty()) settings.setFlag("server.path", server->path);
    }
    if (!o.defaultsPath.empty()) settings.setFlag("defaults.path", o.defaultsPath);
}

}  // namespace app
