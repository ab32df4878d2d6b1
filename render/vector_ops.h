// Small vector arithmetic on the renderer's 3-vectors (float vec3 and
// double dvec3).
#pragma once

#include <array>
#include <cmath>

namespace suite {

// Both float and double vectors are this one template, so every operator below serves both.
template <class T>
using triple = std::array<T, 3>;

template <class T>
constexpr triple<T> operator+(const triple<T>& a, const triple<T>& c) {
    return {a[0] + c[0], a[1] + c[1], a[2] + c[2]};
}
template <class T>
constexpr triple<T> operator-(const triple<T>& a, const triple<T>& c) {
    return {a[0] - c[0], a[1] - c[1], a[2] - c[2]};
}
// The scalar must have exactly the element type, because both arguments take part in deduction:
// 2.0 * dvec3 compiles, 2 * dvec3 does not.
template <class T>
constexpr triple<T> operator*(T s, const triple<T>& a) {
    return {s * a[0], s * a[1], s * a[2]};
}
template <class T>
constexpr T dot(const triple<T>& a, const triple<T>& c) {
    return a[0] * c[0] + a[1] * c[1] + a[2] * c[2];
}
template <class T>
constexpr triple<T> cross(const triple<T>& a, const triple<T>& c) {
    // The right-handed cross product: x cross y gives z.
    return {a[1] * c[2] - a[2] * c[1], a[2] * c[0] - a[0] * c[2], a[0] * c[1] - a[1] * c[0]};
}
template <class T>
T norm(const triple<T>& a) {
    return std::sqrt(dot(a, a));
}

// Conversions between the float and double vectors.
constexpr triple<double> widen(const triple<float>& a) { return {a[0], a[1], a[2]}; }
// Narrowing rounds each component to float precision, so values beyond float's range become
// infinite.
constexpr triple<float> narrow(const triple<double>& a) {
    return {static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2])};
}

}  // namespace suite
