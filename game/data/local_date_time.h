#pragma once
// A local calendar date and time of day without a time zone, as the profile keeps its
// first-launch time. Written in one fixed general form, "MM/dd/yyyy HH:mm:ss", and read
// back from that form and from the common culture forms of other writers.
#include <optional>
#include <string>
#include <string_view>

struct LocalDateTime
{
    int year = 1, month = 1, day = 1;     ///< calendar date
    int hour = 0, minute = 0, second = 0; ///< 24-hour clock

    static LocalDateTime Now();
    /// "MM/dd/yyyy HH:mm:ss" (the invariant general form), e.g. "05/09/2026 07:35:25".
    std::string Format() const;
    /// Reads the fixed form and the common culture forms: "M/d/yyyy h:mm:ss AM" (US),
    /// "d/M/yyyy" when the first number cannot be a month, "d.M.yyyy", "d-M-yyyy",
    /// "yyyy-MM-dd", "yyyy/MM/dd", "yyyy.MM.dd", with "HH:mm[:ss[.fff]]" and an optional
    /// AM/PM marker, a "T" between date and time, or no time at all. None when nothing fits
    /// or the date does not exist.
    static std::optional<LocalDateTime> Parse(std::string_view text);

    bool operator==(const LocalDateTime&) const = default;
};
