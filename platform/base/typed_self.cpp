/*
 * Reports a failed typed-self cast: turns both runtime type names into readable class names, logs
 * them and aborts the process.
 */
#include "platform/base/typed_self.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>

#include "platform/base/log.h"

namespace platform {

namespace {

// The class's name as written in the source ("ui::Label").
std::string readableName(const std::type_info& type) {
    int status = 0;
    // The demangler returns a malloc'd buffer, freed below; on a nonzero status the raw mangled
    // name is used instead.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string readable = status == 0 && name ? name : type.name();
    std::free(name);
    return readable;
}

}  // namespace

void selfTypeMismatch(const std::type_info& held, const std::type_info& wanted) {
    log("typed self: the object is a " + readableName(held) + ", not a " + readableName(wanted));
    std::abort();
}

}  // namespace platform
