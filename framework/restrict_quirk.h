#pragma once
// g++ 12 reports a false -Wrestrict ("__builtin_memcpy ... may overlap") on
// std::string concatenations such as `"(" + std::to_string(n)` once they are
// inlined from char_traits.h (GCC bugs 105329 and 105651).  These two macros
// switch that warning off around the lines where it fires, and only with g++.
#if defined(__GNUC__) && !defined(__clang__)
#define SUITE_RESTRICT_QUIRK_BEGIN _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define SUITE_RESTRICT_QUIRK_END _Pragma("GCC diagnostic pop")
#else
#define SUITE_RESTRICT_QUIRK_BEGIN
#define SUITE_RESTRICT_QUIRK_END
#endif
