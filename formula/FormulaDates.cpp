// Date arithmetic, parsing and formatting for the formula's date functions.
#include "formula/FormulaDates.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>

#include "formula/FormulaException.h"

namespace formula {

namespace {

constexpr const char* monthNames[12] = {"ianuarie",   "februarie", "martie",    "aprilie",
                                        "mai",        "iunie",     "iulie",     "august",
                                        "septembrie", "octombrie", "noiembrie", "decembrie"};
constexpr const char* monthShort[12] = {"ian", "feb", "mar", "apr", "mai", "iun",
                                        "iul", "aug", "sep", "oct", "noi", "dec"};
// Indexed by day of the week, 1 = Monday.
constexpr const char* dayNames[8] = {"", "luni", "marți", "miercuri", "joi", "vineri", "sâmbătă", "duminică"};
constexpr const char* dayShort[8] = {"", "lun", "mar", "mie", "joi", "vin", "sâm", "dum"};

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Counts years from March, so February and its leap day end the year; January and February
    // belong to the year before.
    y -= m <= 2;
    // Floor division into 400-year eras of 146097 days each, which also holds for years below 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Worked through for 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4 *
    // 146097 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// Inverse of daysFromCivil: splits a day count since 1970-01-01 into year, month and day through
// the same March-based 400-year eras.
void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Year within the era (0..399); the three divisions take out the leap days of every 4th, 100th
    // and 400th year.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    // Months 1 and 2 were counted in the March-based year before, so the civil year is one more.
    year = int(yoe + era * 400 + (month <= 2));
}

// Evaluates to -25569, so encodeDate(1970, 1, 1) returns 25569.
const std::int64_t epoch = daysFromCivil(1899, 12, 30);  // day 0 of the formula's dates

// Expects m in 1..12; every caller tests the month before the day, so the table is never indexed
// out of range.
int daysInMonth(std::int64_t y, std::int64_t m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

// Keeps only the last two decimal digits of a non-negative v: 7 gives "07", 2024 gives "24".
std::string twoDigits(int v) {
    return {char('0' + v / 10 % 10), char('0' + v % 10)};
}
// Zero-padded four digits for 0..9999: 24 gives "0024".
std::string fourDigits(int v) {
    return twoDigits(v / 100) + twoDigits(v % 100);
}

}  // namespace

bool isLeapYear(std::int64_t y) {
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

double encodeDate(std::int64_t y, std::int64_t m, std::int64_t d) {
    // The || order tests the month before daysInMonth runs; 29 February passes only in leap years.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m))
        throw FormulaException("Invalid argument to date encode");
    return double(daysFromCivil(y, m, d) - epoch);
}

DateTimeParts decodeDateTime(double value) {
    // Years 1..9999: day -693593 to day 2958465.
    if (!(value > -693594.0 && value < 2958466.0)) throw FormulaException("Invalid date");
    // trunc moves towards zero, so -1.25 splits into day -1 and the fraction 0.25, read as 06:00
    // below.
    const double dayPart = std::trunc(value);
    const auto days = std::int64_t(dayPart);
    DateTimeParts p{};
    civilFromDays(days + epoch, p.year, p.month, p.day);
    // The double modulo keeps negative days in range: day 2 (1 January 1900) gives 1, Monday; day
    // -1 gives 5, Friday.
    p.dayOfWeek = int(((days + 5) % 7 + 7) % 7) + 1;  // day 0 was a Saturday
    // Rounds to the millisecond; fabs makes the fraction of a negative date count forward from
    // midnight.
    auto ms = std::int64_t(std::llround(std::fabs(value - dayPart) * 86400000.0));
    // A fraction just below 1 may round up to a whole day; clamping to 23:59:59.999 keeps the date
    // from changing.
    if (ms >= 86400000) ms = 86399999;
    p.hour = int(ms / 3600000);
    p.minute = int(ms / 60000 % 60);
    p.second = int(ms / 1000 % 60);
    p.millisecond = int(ms % 1000);
    return p;
}

// Reads the text in one pass with i as the cursor; only plain spaces count as blanks, before and
// after each part.
double parseDateTime(std::string_view text) {
    auto invalid = [&]() -> double {
        throw FormulaException("'" + std::string(text) + "' is not a valid date and time");
    };
    std::size_t i = 0;
    auto blanks = [&]() {
        while (i < text.size() && text[i] == ' ')
            ++i;
    };
    // Reads up to maxDigits digits; -1 when there is none.
    auto number = [&](int maxDigits, int& digits) -> std::int64_t {
        std::int64_t v = 0;
        digits = 0;
        while (i < text.size() && digits < maxDigits && text[i] >= '0' && text[i] <= '9') {
            v = v * 10 + (text[i++] - '0');
            ++digits;
        }
        // Leading zeros count as digits, so "0024" gives 24 with 4 digits, which later decides the
        // order of the fields.
        return digits ? v : -1;
    };
    blanks();
    double result = 0;
    const std::size_t start = i;
    int d1, d2, d3;
    std::int64_t a = number(4, d1);
    if (a < 0) return invalid();
    // A colon right after the first number means there is no date part; that number is read again
    // below as the hour.
    const bool isTimeOnly = i < text.size() && text[i] == ':';
    if (!isTimeOnly) {
        // The same separator must come back between month and year: "5.3.2024" is accepted,
        // "5.3/2024" is not.
        if (i >= text.size() || (text[i] != '.' && text[i] != '/' && text[i] != '-')) return invalid();
        const char sep = text[i++];
        std::int64_t b = number(2, d2);
        if (b < 0 || i >= text.size() || text[i] != sep) return invalid();
        ++i;
        std::int64_t c = number(4, d3);
        if (c < 0) return invalid();
        std::int64_t y, m, d;
        // Four digits in the first number mean year-month-day; otherwise day-month-year, as in
        // "5.3.24".
        if (d1 == 4) {
            y = a, m = b, d = c;
        } else {
            d = a, m = b, y = c;
            // Only a one- or two-digit year is widened: 24 becomes 2024 and 50 becomes 1950, while
            // "0024" stays year 24.
            if (d3 <= 2) y += y < 50 ? 2000 : 1900;
        }
        if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return invalid();
        result = double(daysFromCivil(y, m, d) - epoch);
        blanks();
        // A date with nothing after it is returned as a whole day with no time.
        if (i == text.size()) return result;
    } else {
        // Back to the first digit so the time parser reads it as the hour.
        i = start;
    }
    std::int64_t h = number(2, d1);
    if (h < 0 || i >= text.size() || text[i] != ':') return invalid();
    ++i;
    std::int64_t n = number(2, d2), s = 0, z = 0;
    if (n < 0) return invalid();
    if (i < text.size() && text[i] == ':') {
        ++i;
        s = number(2, d3);
        if (s < 0) return invalid();
        if (i < text.size() && text[i] == '.') {
            ++i;
            int dz;
            z = number(3, dz);
            if (z < 0) return invalid();
            // Scales the fraction to milliseconds: ".5" gives 500, ".05" gives 50.
            while (dz++ < 3)
                z *= 10;
        }
    }
    blanks();
    // Ranges are checked only after every part is read; any trailing text other than spaces
    // rejects the whole input.
    if (i != text.size() || h > 23 || n > 59 || s > 59) return invalid();
    const double time = double(((h * 60 + n) * 60 + s) * 1000 + z) / 86400000.0;
    // For a negative date the time is subtracted, matching decodeDateTime: date -1 at 06:00
    // becomes -1.25.
    return result < 0 ? result - time : result + time;
}

double nowDateTime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // time_t holds whole seconds, so the milliseconds come separately from the clock's count.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // The local calendar date; tm_year counts from 1900 and tm_mon from 0.
    const double day = double(daysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) - epoch);
    return day + double((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) / 86400.0 +
           double(ms) / 86400000.0;
}

// Decoding first means an out-of-range or NaN value raises "Invalid date" before the pattern is
// read.
std::string formatDateTime(std::string_view pattern, double value) {
    const DateTimeParts p = decodeDateTime(value);
    // A 12-hour clock when the pattern has an am/pm marker.
    bool twelve = false;
    // A first pass over the whole pattern, ignoring case, picks the clock for every h, hh, t and
    // tt.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        auto at = [&](std::string_view w) {
            if (i + w.size() > pattern.size()) return false;
            for (std::size_t k = 0; k < w.size(); ++k)
                if (std::tolower(static_cast<unsigned char>(pattern[i + k])) != w[k]) return false;
            return true;
        };
        if (at("am/pm") || at("a/p") || at("ampm")) twelve = true;
    }
    // On the 12-hour clock 0 and 12 show as 12 and 13 as 1; the am/pm markers and the c form still
    // use p.hour.
    const int hour = twelve ? (p.hour % 12 == 0 ? 12 : p.hour % 12) : p.hour;
    std::string out;
    bool afterHour = false;
    std::size_t i = 0;
    auto lower = [&](std::size_t k) { return char(std::tolower(static_cast<unsigned char>(pattern[k]))); };
    // Counts the letter c repeated from i, ignoring case, and consumes the run, so "dddd" is one
    // token of length 4.
    auto run = [&](char c) {
        std::size_t n = 0;
        while (i + n < pattern.size() && lower(i + n) == c)
            ++n;
        i += n;
        return n;
    };
    auto startsWith = [&](std::string_view w) {
        if (i + w.size() > pattern.size()) return false;
        for (std::size_t k = 0; k < w.size(); ++k)
            if (lower(i + k) != w[k]) return false;
        return true;
    };
    while (i < pattern.size()) {
        const char c = lower(i);
        // Quoted text is copied without its quotes; an unclosed quote runs to the end of the
        // pattern.
        if (pattern[i] == '\'' || pattern[i] == '"') {
            const char q = pattern[i++];
            while (i < pattern.size() && pattern[i] != q)
                out += pattern[i++];
            if (i < pattern.size()) ++i;
            continue;
        }
        if (startsWith("am/pm")) {
            // The case of the first letter sets the case of the marker: "AM/PM" gives "PM",
            // "am/pm" gives "pm".
            const bool upper = pattern[i] == 'A';
            out += p.hour < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
            i += 5;
            continue;
        }
        if (startsWith("a/p")) {
            const bool upper = pattern[i] == 'A';
            out += p.hour < 12 ? (upper ? "A" : "a") : (upper ? "P" : "p");
            i += 3;
            continue;
        }
        if (startsWith("ampm")) {
            out += p.hour < 12 ? "AM" : "PM";
            i += 4;
            continue;
        }
        switch (c) {
            case 'd': {
                // Runs longer than six still give the sixth form: day, month name and year.
                const std::size_t n = run('d');
                if (n == 1)
                    out += std::to_string(p.day);
                else if (n == 2)
                    out += twoDigits(p.day);
                else if (n == 3)
                    out += dayShort[p.dayOfWeek];
                else if (n == 4)
                    out += dayNames[p.dayOfWeek];
                else if (n == 5)
                    out += twoDigits(p.day) + "." + twoDigits(p.month) + "." + fourDigits(p.year);
                else
                    out +=
                        std::to_string(p.day) + " " + monthNames[p.month - 1] + " " + std::to_string(p.year);
                afterHour = false;
                break;
            }
            case 'm': {
                const std::size_t n = run('m');
                // After an hour token, m and mm show minutes, while mmm and mmmm stay month names.
                // The other letter tokens clear afterHour; separators, quoted text, markers, c and
                // '/' keep it.
                if (afterHour && n <= 2)
                    out += n == 1 ? std::to_string(p.minute) : twoDigits(p.minute);
                else if (n == 1)
                    out += std::to_string(p.month);
                else if (n == 2)
                    out += twoDigits(p.month);
                else if (n == 3)
                    out += monthShort[p.month - 1];
                else
                    out += monthNames[p.month - 1];
                afterHour = false;
                break;
            }
            case 'y': {
                const std::size_t n = run('y');
                // A single y also gives two digits; three or more give four.
                out += n <= 2 ? twoDigits(p.year % 100) : fourDigits(p.year);
                afterHour = false;
                break;
            }
            case 'h': {
                out += run('h') == 1 ? std::to_string(hour) : twoDigits(hour);
                afterHour = true;
                break;
            }
            case 'n': {
                out += run('n') == 1 ? std::to_string(p.minute) : twoDigits(p.minute);
                afterHour = false;
                break;
            }
            case 's': {
                out += run('s') == 1 ? std::to_string(p.second) : twoDigits(p.second);
                afterHour = false;
                break;
            }
            case 'z': {
                // zzz pads to three digits (7 ms gives "007"); a shorter run prints the number
                // unpadded.
                if (run('z') >= 3) {
                    out += char('0' + p.millisecond / 100);
                    out += twoDigits(p.millisecond % 100);
                } else {
                    out += std::to_string(p.millisecond);
                }
                afterHour = false;
                break;
            }
            case 't': {
                const std::size_t n = run('t');
                // t uses the same clock as h, so on the 12-hour clock 13:05 shows as 01:05.
                out += twoDigits(hour) + ":" + twoDigits(p.minute);
                if (n >= 2) {
                    out += ':';
                    out += twoDigits(p.second);
                }
                afterHour = false;
                break;
            }
            case 'c': {
                ++i;
                out += twoDigits(p.day) + "." + twoDigits(p.month) + "." + fourDigits(p.year);
                // The time is added only when hour, minute or second is non-zero, always on the
                // 24-hour clock; milliseconds are never shown.
                if (p.hour || p.minute || p.second) {
                    out += ' ';
                    out += twoDigits(p.hour) + ":" + twoDigits(p.minute) + ":" + twoDigits(p.second);
                }
                break;
            }
            // The date separator '/' is written as '.'.
            case '/':
                out += '.';
                ++i;
                break;
            default:
                // Separators between hour and minutes keep "m" meaning minutes.
                out += pattern[i++];
                break;
        }
    }
    return out;
}

}  // namespace formula
