/*
 * Plain value types for layout: points, sizes, rectangles with edge helpers and hit tests, edge
 * insets and a scale-only transform, each compared member by member through a defaulted ==.
 */
#pragma once
// Points, sizes and rectangles in points (not pixels), origin at the top left.

#include <algorithm>
#include <cmath>

namespace ui {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    // A zero or negative width or height counts as empty, so a 0 x 5 rect is empty, and so is one
    // shrunk past its size by insetBy.
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // Half-open: the right and bottom edges are outside.
    bool contains(Point p) const {
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    // Empty rects never intersect, and edges that only touch do not count: (0,0,10,10) and
    // (10,0,5,5) give false because 10 < 10 fails.
    bool intersects(const Rect& o) const {
        return !isEmpty() && !o.isEmpty() && minX() < o.maxX() && o.minX() < maxX() &&
               minY() < o.maxY() && o.minY() < maxY();
    }
    Rect offsetBy(double dx, double dy) const { return {x() + dx, y() + dy, width(), height()}; }
    // Shrinks by dx on both left and right and by dy on both top and bottom: (0,0,100,50) inset by
    // 10,5 gives (10,5,80,40); a negative inset grows the rect instead.
    Rect insetBy(double dx, double dy) const {
        return {x() + dx, y() + dy, width() - 2 * dx, height() - 2 * dy};
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// A scale about the view's centre; the only transform the screens use.
struct Transform {
    double scaleX = 1;
    double scaleY = 1;
    static Transform identity() { return {}; }
    static Transform scale(double sx, double sy) { return {sx, sy}; }
    static Transform scale(double s) { return {s, s}; }
    // Exact comparison, so a scale computed as 0.9999 is not the identity.
    bool isIdentity() const { return scaleX == 1 && scaleY == 1; }
    friend bool operator==(const Transform&, const Transform&) = default;
};

}  // namespace ui
