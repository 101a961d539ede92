#pragma once
// Floating-point numbers as their shortest round-trip text and back, in the C locale: what
// std::to_chars / std::from_chars do, on standard libraries that lack them for floating point
// (the web build's libc++) too, there by printf-style formatting at rising precision.
#include <charconv>

namespace engine
{
/// Shortest text that reads back as v ("60", "45.5", "0.1", "1e+30", "-inf", "nan").
std::to_chars_result FloatToChars(char* first, char* last, float v);
std::to_chars_result FloatToChars(char* first, char* last, double v);
/// Reads a decimal number (general format: "12", "-0.5", "1e-3", "inf", "nan") at first: no
/// leading blanks or '+'; ptr is past what was read, ec says what went wrong.
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);

namespace detail
{
// The printf-style ways, used where the standard library lacks floating-point to_chars;
// compiled everywhere so the desktop tests check them too.
std::to_chars_result PrintfToChars(char* first, char* last, float v);
std::to_chars_result PrintfToChars(char* first, char* last, double v);
std::from_chars_result StrtodFromChars(const char* first, const char* last, double& value);
} // namespace detail
} // namespace engine
