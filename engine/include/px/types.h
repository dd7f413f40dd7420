// Plain value types shared by the whole engine: points, sizes, rectangles,
// colours and 2D affine transforms. Everything here is header-only and cheap.
#pragma once

#include <cmath>
#include <cstdint>

namespace px {

// Holds geometry and colours as small copyable values with no shared state. A Rect pairs a Vec2
// origin with a Size and works out its other edges on demand. An Affine carries points between
// coordinate spaces: operator* chains transforms, apply maps a point and inverse leads back.
// Equality compares members exactly, with no tolerance for float rounding.
struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;  // bottom-left corner (y up)
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width * 0.5f; }
    constexpr float midY() const { return origin.y + size.height * 0.5f; }
    // Edges are inclusive, as players expect a tap on the border of a button to count.
    constexpr bool contains(Vec2 p) const {
        // Neighbours share their border: (0,0,10,10) and (10,0,10,10) both contain (10,5). A
        // zero-size rect still contains its origin, while a negative width or height contains
        // nothing.
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
    static constexpr Color3B white() { return {255, 255, 255}; }
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

// A 2D affine transform:  x' = a*x + c*y + tx ;  y' = b*x + d*y + ty
struct Affine {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    // The empty braces rely on the member defaults, where a and d are 1.
    static constexpr Affine identity() { return {}; }
    static constexpr Affine translation(float x, float y) { return {1.f, 0.f, 0.f, 1.f, x, y}; }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // (this * o)(p) == this(o(p))
    constexpr Affine operator*(const Affine& o) const {
        // Order matters because this transform's linear part also acts on o's translation. Scale 2
        // times translation(3, 0) gives tx = 2*3 = 6; the other way round tx stays 3.
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    Affine inverse() const {
        const float det = a * d - b * c;
        // A collapsed transform, such as a scale of 0 on one axis, has no inverse; identity avoids
        // dividing by zero, and callers get no other signal.
        if (det == 0.f) return identity();
        const float inv = 1.f / det;
        // The translation is undone through the inverted linear part: for a = d = 2 and tx = 6,
        // det is 4 and the new tx is -12 / 4 = -3, so x = 6 maps back to 0.
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
};

}  // namespace px
