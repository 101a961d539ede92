#include "game/app/cli_numbers.h"

#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>

#include "engine/core/float_chars.h"

namespace CliCheck
{
namespace
{
template <class T>
std::string Text(T v)
{
    return std::to_string(v);
}

std::string Text(double v)
{
    char buf[32];
    const auto [end, ec] = engine::FloatToChars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

/// Parses the whole of text as T in [lo, hi]; "" when it is, else why not.
template <class T>
std::string Check(const std::string& text, T lo, T hi, const char* kind)
{
    T v{};
    const char* end = text.data() + text.size();
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = engine::FloatFromChars(text.data(), end, v);
    else
        r = std::from_chars(text.data(), end, v);
    const auto [p, ec] = r;
    const std::string range = Text(lo) + " to " + Text(hi);
    // from_chars reads "nan" and "inf" as doubles; a setting is never one of them.
    bool number = !text.empty() && p == end && ec != std::errc::invalid_argument;
    if constexpr (std::is_floating_point_v<T>) number = number && (ec != std::errc() || std::isfinite(v));
    if (!number) return "'" + text + "' is not " + kind + " (" + range + ")";
    if (ec == std::errc::result_out_of_range || v < lo || v > hi) return text + " is outside " + range;
    return {};
}
} // namespace

CLI::Validator Integer(int64_t lo, int64_t hi)
{
    return CLI::Validator([lo, hi](std::string& s) { return Check<int64_t>(s, lo, hi, "a whole number"); },
                          "INT in [" + Text(lo) + " - " + Text(hi) + "]", "Integer");
}

CLI::Validator Unsigned(uint64_t lo, uint64_t hi)
{
    return CLI::Validator([lo, hi](std::string& s) { return Check<uint64_t>(s, lo, hi, "a whole number"); },
                          "UINT in [" + Text(lo) + " - " + Text(hi) + "]", "Unsigned");
}

CLI::Validator Real(double lo, double hi)
{
    return CLI::Validator([lo, hi](std::string& s) { return Check<double>(s, lo, hi, "a number"); },
                          "NUMBER in [" + Text(lo) + " - " + Text(hi) + "]", "Real");
}

CLI::Validator NonEmpty()
{
    return CLI::Validator([](std::string& s) { return s.empty() ? std::string("must not be empty") : std::string(); },
                          "", "NonEmpty");
}
} // namespace CliCheck
