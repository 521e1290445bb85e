// Dates of the formula language: numbers counting whole days since 30 December 1899, plus the
// time of day as a fraction of a day (a negative date keeps its time as a positive fraction).
// Texts use the program's fixed short formats: dd.mm.yyyy and hh:nn:ss, never the locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace formula {

struct DateTimeParts {
    int year, month, day, hour, minute, second, millisecond;
    int dayOfWeek;  // 1 = Monday ... 7 = Sunday
};

bool isLeapYear(std::int64_t year);
// Raises "Invalid argument to date encode" for an impossible date (years 1..9999).
double encodeDate(std::int64_t year, std::int64_t month, std::int64_t day);
// Raises "Invalid date" outside the years 1..9999 (and for NaN).
DateTimeParts decodeDateTime(double value);
// "d.m.yyyy", "yyyy-mm-dd" (separators '.', '/' or '-'), optionally followed by "h:n[:s[.z]]";
// or the time alone. Raises "'text' is not a valid date and time".
double parseDateTime(std::string_view text);
double nowDateTime();
// FORMATDATE's picture: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes after h),
// yy yyyy, h hh, n nn, s ss, z zzz, t tt, c, am/pm a/p ampm, '/' and ':', quoted text.
std::string formatDateTime(std::string_view pattern, double value);

}  // namespace formula
