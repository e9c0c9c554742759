/*
 * Reads the office table from JSON text. The whole text is parsed, each office entry is read field
 * by field, then the six service texts are read. textOf accepts strings or numbers and clears a
 * shared ok flag on anything else, so one bad member empties the whole table rather than dropping
 * one entry.
 */
#include "offices/office_table.h"

#include <nlohmann/json.hpp>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/ui/storyboard.h"

namespace shebao {
namespace {

// A text member, or "" (a number is taken as its decimal text).
std::string textOf(const nlohmann::json& object, const char* key, bool& ok) {
    auto it = object.find(key);
    // A missing member and a null one are treated the same and fail the table.
    if (it == object.end() || it->is_null()) {
        ok = false;
        return {};
    }
    if (it->is_string()) return it->get<std::string>();
    // A number is written out by the JSON library, so a tel of 82861001 becomes "82861001".
    if (it->is_number()) return it->dump();
    ok = false;
    return {};
}

}  // namespace

std::string OfficeTable::defaultPath() { return ui::resourcesDirectory() + "/offices.json"; }

OfficeTable OfficeTable::load(const std::string& path) {
    auto text = platform::readWholeFile(path);
    if (!text) {
        platform::log("offices: cannot read " + path);
        return {};
    }
    return fromJson(*text);
}

OfficeTable OfficeTable::fromJson(const std::string& text) {
    OfficeTable table;
    // Parsing without exceptions: text that is not JSON yields a discarded value instead of
    // throwing.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("offices") || !json["offices"].is_array()) {
        platform::log("offices: the office table is not an object with an \"offices\" list");
        return {};
    }
    bool ok = true;
    for (const auto& entry : json["offices"]) {
        // An entry that is not an object, or has no location object, stops the loop; the table is
        // discarded below.
        if (!entry.is_object() || !entry.contains("location") || !entry["location"].is_object()) {
            ok = false;
            break;
        }
        Office office;
        office.hospital = textOf(entry, "hospital", ok);
        office.address = textOf(entry, "address", ok);
        office.tel = textOf(entry, "tel", ok);
        office.latitude = textOf(entry["location"], "latitude", ok);
        office.longitude = textOf(entry["location"], "longitude", ok);
        table.offices.push_back(std::move(office));
    }
    // A missing texts object is read as an empty one, so every message lookup fails and the table
    // ends up empty.
    const auto& texts = json.contains("texts") && json["texts"].is_object() ? json["texts"] : nlohmann::json::object();
    for (size_t i = 0; i < table.messages.size(); ++i) {
        std::string key = "message" + std::to_string(i + 1);
        // Slot i takes key message(i+1), from message1 in slot 0 to message6 in slot 5.
        table.messages[i] = textOf(texts, key.c_str(), ok);
    }
    if (!ok) {
        platform::log("offices: an office or a service text of the table is missing or not a text");
        return {};
    }
    return table;
}

}  // namespace shebao
