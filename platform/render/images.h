#pragma once
// Images by name from the resources' images folder. A name may come with or
// without ".png"; "@2x" variants are preferred when drawing at 2x or more.
// A missing or unreadable image is not an error: it answers nothing and the
// canvas draws a placeholder box in its place.

#include <map>
#include <mutex>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace render {

class ImageStore {
public:
    static ImageStore& shared();

    // The folder images are read from. By default: $SHEBAO_RESOURCES/images,
    // else <source tree>/resources/images.
    std::string directory() const;
    void setDirectory(std::string dir);

    // The image named `name`, or nullptr. The store keeps the surface; it
    // stays valid until the directory changes or clear() is called.
    cairo_surface_t* image(const std::string& name, double scale = 1);
    // The size in points of the image (pixels / its own scale); false when missing.
    bool size(const std::string& name, double& width, double& height);

    void clear();

private:
    ImageStore();
    ~ImageStore();
    struct Entry {
        cairo_surface_t* surface = nullptr;
        double scale = 1;
    };
    const Entry* lookup(const std::string& name, double scale);

    mutable std::mutex mutex_;
    std::string dir_;
    std::map<std::string, Entry> cache_;
};

// "a.png" -> "a"; "a" -> "a"; "a@2x.png" -> "a".
std::string imageBaseName(const std::string& name);

}  // namespace render
