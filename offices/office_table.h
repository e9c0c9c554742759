#pragma once
// The agency's service offices as the office list shows them: names,
// street addresses, coordinates, telephone numbers and the service texts of
// the detail page. They are configuration (resources/offices.json), given
// by the agency:
//
//   {"offices": [{"hospital": "...", "address": "...",
//                 "location": {"latitude": "36.0671", "longitude": "120.3826"},
//                 "tel": "82861001"}, ...],
//    "texts": {"message1": "征缴业务:", "message2": "待遇业务:",
//              "message3": ..., "message4": ..., "message5": ..., "message6": ...}}
//
// message3 and message4 are the collection and benefit texts shared by
// every office but the first; message5 and message6 are the first's own.

#include <array>
#include <string>
#include <vector>

namespace shebao {

struct Office {
    std::string hospital;  // the office's name
    std::string address;
    std::string latitude;  // decimal degrees, as text
    std::string longitude;
    std::string tel;       // digits only
};

struct OfficeTable {
    std::vector<Office> offices;
    // message1 to message6, index 0 to 5.
    std::array<std::string, 6> messages;

    // The file resources/offices.json (resources folder of the UI layer).
    static std::string defaultPath();
    // Reads the table; a missing or malformed file, or an entry without
    // text values, leaves an empty table (and logs why).
    static OfficeTable load(const std::string& path);
    static OfficeTable fromJson(const std::string& text);
};

}  // namespace shebao
