// A storyboard text of any shape: read, then every scene it names made and
// every segue from it looked up. Nothing crashes, and making a scene ends
// whatever the scenes name (a navigation or tab bar that names itself).

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ui/storyboard.h"
#include "platform/ui/view_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto board = ui::Storyboard::fromJson(text, "fuzz");
    if (!board) return 0;
    board->instantiateInitialViewController();
    for (const std::string& id : board->sceneIdentifiers()) {
        auto scene = board->instantiateViewControllerWithIdentifier(id);
        if (scene) board->makeSegue(id, scene);
    }
    return 0;
}
