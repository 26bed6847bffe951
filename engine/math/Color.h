/*
 * Holds a colour as four floats usable in constant expressions; values are stored as given,
 * without clamping.
 */
#pragma once

// A linear RGBA colour, each channel nominally in [0, 1].
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    // Differs from a default Color, which is opaque and equal to black().
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    friend constexpr bool operator==(const Color&, const Color&) = default;
};
