#pragma once
// How the screens show a person's identity number: never whole.

#include <string>
#include <string_view>

namespace shebao {

// An identity number as the screens show it: all but the last five
// characters, then "****", then the last character, so the length stays the
// same. A text shorter than five characters shows "****". Characters are
// UTF-16 units.
std::string maskedIdNumber(std::string_view idNumber);

}  // namespace shebao
