#include "game/data/local_date_time.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

bool ValidDate(int y, int m, int d)
{
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

/// A small cursor over the text.
struct Reader
{
    std::string_view s;
    std::size_t i = 0;

    bool End() const { return i >= s.size(); }
    char Peek() const { return End() ? '\0' : s[i]; }
    void SkipSpaces()
    {
        while (!End() && (s[i] == ' ' || s[i] == '\t' || s[i] == ',')) ++i;
    }
    /// Up to maxDigits decimal digits; the count read in digits.
    bool Number(int& out, int maxDigits, int* digits = nullptr)
    {
        int n = 0, v = 0;
        while (!End() && n < maxDigits && std::isdigit(static_cast<unsigned char>(s[i]))) {
            v = v * 10 + (s[i] - '0');
            ++i;
            ++n;
        }
        if (digits) *digits = n;
        out = v;
        return n > 0;
    }
    bool Accept(char c)
    {
        if (Peek() != c) return false;
        ++i;
        return true;
    }
};

bool ReadDate(Reader& r, LocalDateTime& t)
{
    int a = 0, b = 0, c = 0, da = 0, dc = 0;
    if (!r.Number(a, 4, &da)) return false;
    const char sep = r.Peek();
    if (sep != '/' && sep != '.' && sep != '-') return false;
    ++r.i;
    r.SkipSpaces();
    if (!r.Number(b, 2)) return false;
    if (!r.Accept(sep)) return false;
    r.SkipSpaces();
    if (!r.Number(c, 4, &dc)) return false;
    r.Accept('.'); // "2026. 5. 9." and "9.5.2026." end in a dot
    if (da == 4) { // year first
        t.year = a, t.month = b, t.day = c;
    } else if (dc == 4) {
        if (sep == '/' && a <= 12) // the fixed form and the US form put the month first
            t.month = a, t.day = b;
        else
            t.day = a, t.month = b;
        t.year = c;
    } else {
        return false;
    }
    return ValidDate(t.year, t.month, t.day);
}

bool ReadTime(Reader& r, LocalDateTime& t)
{
    int h = 0, m = 0, s = 0;
    if (!r.Number(h, 2) || !r.Accept(':') || !r.Number(m, 2)) return false;
    if (r.Accept(':')) {
        if (!r.Number(s, 2)) return false;
        if (r.Accept('.')) {
            int frac = 0, n = 0;
            if (!r.Number(frac, 9, &n)) return false;
        }
    }
    r.SkipSpaces();
    // AM/PM markers: "AM", "PM", "am", "pm", "a.m.", "p.m.".
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(r.Peek())));
    if (c == 'a' || c == 'p') {
        ++r.i;
        r.Accept('.');
        const char mch = static_cast<char>(std::tolower(static_cast<unsigned char>(r.Peek())));
        if (mch != 'm') return false;
        ++r.i;
        r.Accept('.');
        if (h < 1 || h > 12) return false;
        if (c == 'a' && h == 12) h = 0;
        if (c == 'p' && h != 12) h += 12;
    }
    if (h > 23 || m > 59 || s > 59) return false;
    t.hour = h, t.minute = m, t.second = s;
    return true;
}
} // namespace

LocalDateTime LocalDateTime::Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    LocalDateTime t;
    t.year = tm.tm_year + 1900, t.month = tm.tm_mon + 1, t.day = tm.tm_mday;
    t.hour = tm.tm_hour, t.minute = tm.tm_min, t.second = tm.tm_sec;
    return t;
}

std::string LocalDateTime::Format() const
{
    char buf[80]; // room for six fields of any int, so nothing is ever cut off
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", month, day, year, hour, minute, second);
    return buf;
}

std::optional<LocalDateTime> LocalDateTime::Parse(std::string_view text)
{
    Reader r{text};
    r.SkipSpaces();
    LocalDateTime t;
    if (!ReadDate(r, t)) return std::nullopt;
    if (!r.Accept('T')) r.SkipSpaces();
    if (!r.End() && !ReadTime(r, t)) return std::nullopt;
    r.SkipSpaces();
    r.Accept('Z'); // a UTC marker of an ISO writer; the clock is taken as local all the same
    r.SkipSpaces();
    if (!r.End()) return std::nullopt;
    return t;
}
