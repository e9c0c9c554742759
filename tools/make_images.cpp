// Draws the application's own pictures as PNG files at 1x and 2x into a
// folder, from the table of each folder that has pictures:
//   make_images resources/images              every folder's pictures
//   make_images resources/images records ...  the named folders' only
// The files are committed; run this again only to change them.

#include <cstdio>
#include <string_view>
#include <vector>

#include "calculators/tools/calculator_images.h"
#include "core/app/tools/start_images.h"
#include "core/kit/tools/loading_frames.h"
#include "employment/tools/employment_images.h"
#include "messages/tools/message_images.h"
#include "platform/render/drawn_images.h"
#include "platform/render/tools/plain_images.h"
#include "records/tools/home_images.h"
#include "services/tools/services_images.h"

namespace {

struct FolderTable {
    std::string_view folder;
    std::vector<render::DrawnImage> (*images)();
};

const FolderTable kTables[] = {
    {"platform/render", render::plainImages},  {"core/kit", shebao::loadingFrames},
    {"core/app", shebao::startImages},         {"records", shebao::homeImages},
    {"calculators", shebao::calculatorImages}, {"employment", shebao::employmentImages},
    {"services", shebao::servicesImages},      {"messages", shebao::messageImages},
};

const FolderTable* tableOf(std::string_view folder) {
    for (const auto& table : kTables)
        if (table.folder == folder) return &table;
    return nullptr;
}

void append(std::vector<render::DrawnImage>& images, const FolderTable& table) {
    for (auto& image : table.images()) images.push_back(std::move(image));
}

int usage(const char* tool) {
    std::fprintf(stderr, "usage: %s FOLDER [TABLE...]\ntables:", tool);
    for (const auto& table : kTables) std::fprintf(stderr, " %.*s", int(table.folder.size()), table.folder.data());
    std::fprintf(stderr, "\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage(argv[0]);
    std::vector<render::DrawnImage> images;
    for (int i = 2; i < argc; ++i) {
        const FolderTable* table = tableOf(argv[i]);
        if (!table) {
            std::fprintf(stderr, "%s: no table for %s\n", argv[0], argv[i]);
            return usage(argv[0]);
        }
        append(images, *table);
    }
    if (argc == 2)
        for (const auto& table : kTables) append(images, table);
    return render::drawnImagesMain(2, argv, images);
}
