#include "engine/core/float_chars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace engine
{
namespace detail
{
namespace
{
/// The text std::to_chars gives: the fewest significant digits that read back as v, written
/// fixed or scientific, whichever is shorter (fixed on a tie), a whole number exactly.
template <class T>
std::to_chars_result Shortest(char* first, char* last, T v, int maxDigits)
{
    char buf[64];
    std::string text;
    if (v != v) {
        text = "nan";
    } else if (v == std::numeric_limits<T>::infinity() || v == -std::numeric_limits<T>::infinity()) {
        text = v < 0 ? "-inf" : "inf";
    } else {
        int digits = 1;
        for (; digits < maxDigits; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
            T back{};
            if constexpr (sizeof(T) == sizeof(float))
                back = std::strtof(buf, nullptr);
            else
                back = std::strtod(buf, nullptr);
            if (back == v) break;
        }
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
        const std::string sci = buf; // "-d.ddde+XX"
        const bool negative = sci[0] == '-';
        const std::size_t e = sci.find('e');
        std::string mantissa;
        for (std::size_t i = negative ? 1 : 0; i < e; ++i)
            if (sci[i] != '.') mantissa += sci[i];
        const int exponent = std::atoi(sci.c_str() + e + 1);
        const int n = static_cast<int>(mantissa.size());
        std::string fixed = negative ? "-" : "";
        if (exponent >= n - 1) {
            // A whole number: of the texts this long, the exact value (as the standard asks).
            std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
            fixed = buf;
        } else if (exponent >= 0)
            fixed += mantissa.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                     mantissa.substr(static_cast<std::size_t>(exponent + 1));
        else
            fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
        text = fixed.size() <= sci.size() ? fixed : sci;
    }
    if (static_cast<std::ptrdiff_t>(text.size()) > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}
} // namespace

std::to_chars_result PrintfToChars(char* first, char* last, float v) { return Shortest(first, last, v, 9); }
std::to_chars_result PrintfToChars(char* first, char* last, double v) { return Shortest(first, last, v, 17); }

std::from_chars_result StrtodFromChars(const char* first, const char* last, double& value)
{
    // strtod reads more than the general format allows (blanks, '+', hexadecimal): those are refused here.
    std::string text(first, last);
    const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (start >= text.size() || text[start] == '+' || text[start] == '-' || text[start] == ' ' || text[start] == '\t' ||
        text[start] == '\n' || text[start] == '\r' || text[start] == '\v' || text[start] == '\f')
        return {first, std::errc::invalid_argument};
    if (text.size() > start + 1 && text[start] == '0' && (text[start + 1] == 'x' || text[start + 1] == 'X'))
        text.resize(start + 1); // "0x1p3" reads as 0 followed by other text, as from_chars does
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return {ptr, std::errc::result_out_of_range};
    value = v;
    return {ptr, std::errc{}};
}
} // namespace detail

std::to_chars_result FloatToChars(char* first, char* last, float v)
{
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, v);
#else
    return detail::PrintfToChars(first, last, v);
#endif
}

std::to_chars_result FloatToChars(char* first, char* last, double v)
{
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, v);
#else
    return detail::PrintfToChars(first, last, v);
#endif
}

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value)
{
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return detail::StrtodFromChars(first, last, value);
#endif
}
} // namespace engine
