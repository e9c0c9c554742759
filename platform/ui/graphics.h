#pragma once
// Colours, fonts and images by name: the values a view is drawn with. Drawing
// itself is elsewhere; these only describe.

#include <string>

namespace ui {

// Red, green and blue from 0 to 255 (fractions allowed: 99/255 of full
// intensity is 99), alpha from 0 to 1.
struct Color {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;

    static Color rgb(double r, double g, double b, double a = 1.0) { return {r, g, b, a}; }
    // Components from 0 to 1, as the screens often write them ((65,163,25)/255).
    static Color unit(double r, double g, double b, double a = 1.0) {
        return {r * 255.0, g * 255.0, b * 255.0, a};
    }
    static Color white(double w = 1.0, double a = 1.0) { return unit(w, w, w, a); }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
    static Color gray() { return white(0.5); }
    static Color lightGray() { return white(2.0 / 3.0); }
    static Color darkGray() { return white(1.0 / 3.0); }
    static Color red() { return {255, 0, 0, 1}; }
    static Color green() { return {0, 255, 0, 1}; }
    static Color blue() { return {0, 0, 255, 1}; }
    static Color orange() { return {255, 127.5, 0, 1}; }

    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    bool isClear() const { return a <= 0; }
    friend bool operator==(const Color&, const Color&) = default;
};

// The system font by size (bold or not), or a named font kept as its name.
struct Font {
    double size = 17;
    bool bold = false;
    std::string name;  // empty: the system font

    static Font system(double size) { return {size, false, {}}; }
    static Font boldSystem(double size) { return {size, true, {}}; }
    static Font named(std::string name, double size) { return {size, false, std::move(name)}; }
    friend bool operator==(const Font&, const Font&) = default;
};

// An image by its resource name ("pic1.png"); empty name means no image.
// Images are looked up and drawn by the renderer; a missing one is a
// placeholder there, never an error here.
struct Image {
    std::string name;

    static Image named(std::string n) { return {std::move(n)}; }
    bool empty() const { return name.empty(); }
    explicit operator bool() const { return !name.empty(); }
    friend bool operator==(const Image&, const Image&) = default;
};

}  // namespace ui
