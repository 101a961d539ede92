// Floating-point text both ways, as the content files and settings write and read it: the
// standard library's way where it has one and the printf-style way the web build uses, which
// must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/float_chars.h"

using namespace engine;

namespace
{
struct Way
{
    const char* name;
    std::to_chars_result (*toFloat)(char*, char*, float);
    std::to_chars_result (*toDouble)(char*, char*, double);
    std::from_chars_result (*from)(const char*, const char*, double&);
};
const Way kWays[] = {
    {"FloatToChars", FloatToChars, FloatToChars, FloatFromChars},
    {"printf", detail::PrintfToChars, detail::PrintfToChars, detail::StrtodFromChars},
};

template <class T>
std::string Text(const Way& way, T v)
{
    char buf[64];
    std::to_chars_result r;
    if constexpr (sizeof(T) == sizeof(float))
        r = way.toFloat(buf, buf + sizeof buf, v);
    else
        r = way.toDouble(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc{}) << way.name;
    return std::string(buf, r.ptr);
}
} // namespace

TEST(FloatChars, ShortestTextReadsBackExactly)
{
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        EXPECT_EQ(Text(way, 60.f), "60");
        EXPECT_EQ(Text(way, 45.5f), "45.5");
        EXPECT_EQ(Text(way, 0.1f), "0.1");
        EXPECT_EQ(Text(way, 0.1), "0.1");
        EXPECT_EQ(Text(way, -2.25), "-2.25");
        for (float v : {0.3f, 1.f / 3.f, 123456.7f, 1e-7f, 3.4e38f, std::numeric_limits<float>::denorm_min()}) {
            double back = 0;
            const std::string t = Text(way, v);
            ASSERT_EQ(way.from(t.data(), t.data() + t.size(), back).ec, std::errc{}) << t;
            EXPECT_EQ(static_cast<float>(back), v) << t;
        }
        for (double v : {0.1 + 0.2, 1.0 / 3.0, 1e300, -7e-300}) {
            double back = 0;
            const std::string t = Text(way, v);
            way.from(t.data(), t.data() + t.size(), back);
            EXPECT_EQ(back, v) << t;
        }
        // The same shortest text either way: a content file saved by the web build reads the same.
        for (float v : {0.3f, 1.f / 3.f, 2.5e-5f, 1e10f}) EXPECT_EQ(Text(way, v), Text(kWays[0], v));
    }
}

TEST(FloatChars, TooSmallABufferIsRefused)
{
    for (const Way& way : kWays) {
        char buf[3];
        EXPECT_EQ(way.toFloat(buf, buf + sizeof buf, 1.f / 3.f).ec, std::errc::value_too_large) << way.name;
    }
}

TEST(FloatChars, ReadingTakesTheGeneralFormatOnly)
{
    struct Case
    {
        const char* text;
        std::errc ec;
        int used; ///< characters read
        double value;
    };
    const Case cases[] = {
        {"12", std::errc{}, 2, 12},
        {"-0.5x", std::errc{}, 4, -0.5},
        {"1e-3", std::errc{}, 4, 0.001},
        {"2.5e", std::errc{}, 3, 2.5}, // a dangling exponent is not read
        {"", std::errc::invalid_argument, 0, 7},
        {"+1", std::errc::invalid_argument, 0, 7},
        {" 1", std::errc::invalid_argument, 0, 7},
        {"-", std::errc::invalid_argument, 0, 7},
        {"--1", std::errc::invalid_argument, 0, 7},
        {"abc", std::errc::invalid_argument, 0, 7},
        {"0x10", std::errc{}, 1, 0},                     // no hexadecimal in the general format
        {"1e999", std::errc::result_out_of_range, 5, 7}, // the value stays as it was
    };
    for (const Way& way : kWays)
        for (const Case& c : cases) {
            double v = 7;
            const std::string t = c.text;
            const auto r = way.from(t.data(), t.data() + t.size(), v);
            EXPECT_EQ(r.ec, c.ec) << way.name << " \"" << c.text << '"';
            EXPECT_EQ(r.ptr - t.data(), c.used) << way.name << " \"" << c.text << '"';
            EXPECT_EQ(v, c.value) << way.name << " \"" << c.text << '"';
        }
}

TEST(FloatChars, ThePrintfWayWritesWhatTheStandardWayWrites)
{
    // Floats and doubles of every magnitude (bit patterns from a fixed generator).
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state;
    };
    for (int i = 0; i < 20000; ++i) {
        const auto bits32 = static_cast<uint32_t>(next() >> 32);
        float f;
        std::memcpy(&f, &bits32, sizeof f);
        if (std::isfinite(f)) {
            ASSERT_EQ(Text(kWays[1], f), Text(kWays[0], f)) << "float bits " << bits32;
        }
        const uint64_t bits64 = next();
        double d;
        std::memcpy(&d, &bits64, sizeof d);
        if (std::isfinite(d)) {
            ASSERT_EQ(Text(kWays[1], d), Text(kWays[0], d)) << "double bits " << bits64;
        }
    }
    for (float f : {1.f, 10.f, 100.f, 1e6f, 1e7f, 123456792.f, 0.001f, 1e-5f})
        EXPECT_EQ(Text(kWays[1], f), Text(kWays[0], f)) << f;
}
