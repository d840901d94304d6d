// DATE and TIME: the instant of the clause, the calendar, the layouts both
// ways, and the elapsed-time clock.
#include "bifs/datetime.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "config/options.h"
#include "core/error.h"
#include "core/interp_state.h"
#include "engine/clauses.h"
#include "math/decimal.h"

namespace {

// Produces the results of DATE and TIME, mainly from one broken-down time that is filled from the
// clock first and then, when argument 2 is given, from that argument. bif_date and bif_time check
// their options, take the instant of the clause, break it down with local_time, let convert_date
// or convert_time overwrite fields, and write the layout the option selects. The elapsed-time
// options leave that path and work on a start time kept in the procedure level. Dates travel
// through day counts from 1 January 0001, so the month tables and the two calendar routines must
// agree with each other.
constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
// The first three letters are the month of the N layout, both when it is written (%.3s) and when
// it is read, where the case must match as well: "Jan", not "JAN".
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// February has its length in a common year; convert_date adds the leap day.
constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Days before the first of each month in a common year. Code that uses the table adds the leap day
// itself from March on: 59 days precede 1 March, 60 in a leap year.
constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Equals dt_base_days(9999) + 364 = 3651694 + 364. Later days are refused, which keeps a converted
// year within four digits.
constexpr std::int64_t kLastBaseDay = 3652058;    // 31 December 9999
// Turns a count of days since the epoch into a base-day count: 1969 * 365 + 492 - 19 + 4 = 719162.
constexpr std::int64_t kEpochBaseDays = 719162;   // 1 January 1970
constexpr std::int64_t kSecondsPerDay = 86400;

// The moment DATE and TIME describe.
struct Instant {
    std::int64_t seconds;
    // 0 to 999999, counted forward from `seconds`.
    std::int32_t microseconds;
};

// A test's fixed clock, when set.
bool g_fixed_clock = false;
Instant g_fixed_instant{0, 0};
// The elapsed-time clock of calls made outside any procedure level.
std::int64_t g_loose_clock_seconds = 0;
long g_loose_clock_microseconds = 0;

// The broken-down calendar time.
struct Broken {
    std::int64_t year = 0;
    int month = 0;  // 1-12; 0 when the time could not be broken down
    int day = 0;
    // Counted from 0 for 1 January; DATE('D') adds 1.
    int yday = 0;
    // 0 is Sunday, the index into kWeekdays.
    int wday = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    long microseconds = 0;
    // Handed on to mktime, which decides about summer time itself when the value is negative.
    int isdst = 0;
    long gmtoff = 0;  // seconds east of UTC
};

// The first DATE or TIME call of a run of a clause reads the clock; the
// other calls of the same run see the same instant. The record lives in the
// procedure level, so a routine that runs the same clause meanwhile keeps
// its own.
Instant clause_instant(Interpreter& interp) {
    CallFrame* f = interp.frame;
    // The record holds only while its run number equals the level's clause_runs, so it expires by
    // itself when that counter moves on. Without a procedure level nothing is recorded and each
    // call takes a new reading.
    if (f && f->instant_run == f->clause_runs) return {f->instant_seconds, f->instant_microseconds};
    Instant now = g_fixed_instant;
    if (!g_fixed_clock) {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        // Cutting nanoseconds instead of rounding them keeps the result at 999999 or less, so it
        // never amounts to a full second.
        now = {static_cast<std::int64_t>(ts.tv_sec), static_cast<std::int32_t>(ts.tv_nsec / 1000)};
    }
    if (f) {
        f->instant_run = f->clause_runs;
        f->instant_seconds = now.seconds;
        f->instant_microseconds = now.microseconds;
    }
    return now;
}

// Sets the day of the year and the weekday from year, month and day.
void settle_date(Broken& b) {
    // The month must already be 1 to 12, because it indexes the table. 1 March 2024 gives 59 + 1 +
    // 1 - 1 = 60.
    b.yday = kDaysBefore[b.month - 1] + (b.month > 2 && dt_leap_year(b.year) ? 1 : 0) + b.day - 1;
    // Base day 0 is a Monday, which is weekday 1, and (0 + 8) % 7 = 1.
    std::int64_t w = (dt_base_days(b.year) + b.yday + 8) % 7;
    b.wday = static_cast<int>(w < 0 ? w + 7 : w);
}

// Changes the date fields only; the time of day, isdst and gmtoff stay as they were, so the
// callers set what they need of these.
void set_from_days(Broken& b, std::int64_t base_days) {
    DtDate d = dt_from_base_days(base_days);
    b.year = d.year;
    b.month = d.month;
    b.day = d.day;
    b.yday = d.yday;
    b.wday = d.wday;
}

// Local time through the host's time zone (TZ read again each time).
Broken local_time(std::int64_t seconds, long microseconds) {
    Broken b;
    b.microseconds = microseconds;
    // localtime_r need not look at TZ itself, so without this call a TZ changed during the run
    // could go unseen.
    tzset();
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // On failure month stays 0, the mark that bif_date and bif_time test for.
    if (!localtime_r(&t, &tm)) return b;
    b.year = static_cast<std::int64_t>(tm.tm_year) + 1900;
    b.month = tm.tm_mon + 1;
    b.day = tm.tm_mday;
    b.yday = tm.tm_yday;
    b.wday = tm.tm_wday;
    b.hour = tm.tm_hour;
    b.minute = tm.tm_min;
    b.second = tm.tm_sec;
    b.isdst = tm.tm_isdst;
    b.gmtoff = tm.tm_gmtoff;
    return b;
}

// Seconds since the epoch broken down as UTC; false when the date falls
// outside 1 January 0001 to 31 December 9999.
bool utc_time(std::int64_t seconds, Broken& b) {
    std::int64_t days = seconds / kSecondsPerDay, rest = seconds % kSecondsPerDay;
    // Division truncates toward zero, so a time before the epoch leaves a negative rest. -1 gives
    // day 0 and rest -1, corrected to day -1 and rest 86399: 23:59:59 on 31 December 1969.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    // Tested before the conversion because dt_from_base_days needs a count of 0 or more.
    if (days < -kEpochBaseDays || days > kLastBaseDay - kEpochBaseDays) return false;
    set_from_days(b, days + kEpochBaseDays);
    b.hour = static_cast<int>(rest / 3600);
    b.minute = static_cast<int>(rest / 60 % 60);
    b.second = static_cast<int>(rest % 60);
    b.microseconds = 0;
    b.isdst = -1;
    return true;
}

// Seconds since the epoch of the broken-down local time.
long long local_seconds(const Broken& b) {
    // The reverse of local_time: mktime reads the fields in the zone that TZ names. Microseconds
    // take no part.
    std::tm tm{};
    tm.tm_year = static_cast<int>(b.year - 1900);
    tm.tm_mon = b.month - 1;
    tm.tm_mday = b.day;
    tm.tm_hour = b.hour;
    tm.tm_min = b.minute;
    tm.tm_sec = b.second;
    tm.tm_isdst = b.isdst;
    tzset();
    // mktime gives -1 for a time it cannot represent, and that value is passed on as it is.
    return static_cast<long long>(std::mktime(&tm));
}

// The runtime library's reading of an integer field: blanks and tabs
// skipped, an optional sign, then the digits up to the first other
// character; 0 without digits. Large values saturate.
std::int64_t field_value(std::string_view f) {
    std::size_t k = 0;
    while (k < f.size() && (f[k] == ' ' || f[k] == '\t')) ++k;
    bool negative = false;
    if (k < f.size() && (f[k] == '+' || f[k] == '-')) negative = f[k++] == '-';
    std::int64_t v = 0;
    // (kMax - 9) / 10 is the largest value that can still take another digit without overflow.
    // Past it the result stays at kMax, whose negation also fits in 64 bits.
    constexpr std::int64_t kMax = INT64_MAX;
    for (; k < f.size() && f[k] >= '0' && f[k] <= '9'; ++k)
        v = v <= (kMax - 9) / 10 ? v * 10 + (f[k] - '0') : kMax;
    return negative ? -v : v;
}

// Tells a written zero such as "00" from a field without digits, since field_value gives 0 for
// both. An empty field does not count as zeros.
bool all_zeros(std::string_view f) { return !f.empty() && f.find_first_not_of('0') == std::string_view::npos; }

// A field that must not convert to 0.
bool nonzero_field(std::string_view f, std::int64_t* out) {
    *out = field_value(f);
    return *out != 0;
}

// A field that converts to 0 only when it is written as zeros.
bool counted_field(std::string_view f, std::int64_t* out) {
    *out = field_value(f);
    return *out != 0 || all_zeros(f);
}

bool is_digit(char c) { return char_is(kCharDigit, static_cast<unsigned char>(c)); }

// A whole number of any length as a 64-bit value; false when it is not a
// whole number, *too_big when its magnitude needs more than 18 digits.
bool whole_seconds(Interpreter& interp, std::string_view text, std::int64_t* out, bool* too_big) {
    *too_big = false;
    DecimalNumber x;
    if (num_from_string(interp, text, x) != kNumOk || !num_is_whole(interp, x, true)) return false;
    num_normalise(x);
    // The exponent is the number of digits before the decimal point, so with none the value is
    // zero.
    if (x.is_zero() || x.exponent <= 0) {
        *out = 0;
        return true;
    }
    // Up to 18 digits the value stays below 10^18 and fits in 64 bits, so the loop below needs no
    // overflow test. A longer number is still whole, hence the result true; *out is left
    // untouched.
    if (x.exponent > 18) {
        *too_big = true;
        return true;
    }
    std::int64_t v = 0;
    // Places past the stored digits count as zeros: digits "864" with exponent 5 give 86400.
    for (int k = 0; k < x.exponent; ++k) v = v * 10 + (k < x.size ? x.digits[k] - '0' : 0);
    *out = x.negative ? -v : v;
    return true;
}

[[noreturn]] void not_in_format(Interpreter& interp, const ArgumentList& args) {
    // N is the layout assumed when argument 3 is omitted, so the message names it.
    std::string_view format = args.has(3) ? args.view(3) : std::string_view("N");
    raise_error(interp, 40, 19, {args.name, args.view(2), format});
}

[[noreturn]] void year_out_of_range(Interpreter& interp, const ArgumentList& args) {
    raise_error(interp, 40, 18, {args.name});
}

// A two-digit year in the hundred years around the current one.
std::int64_t full_year(std::int64_t yy, std::int64_t current_year) {
    // With 2024 as the current year the limit is 74: 75 becomes 1975, and 74 becomes 2074.
    return yy > current_year - 1950 ? 1900 + yy : 2000 + yy;
}

// DATE's argument 2 read in the layout `iformat` into `b` (whose fields
// hold the current local date).
void convert_date(Interpreter& interp, const ArgumentList& args, char iformat, Broken& b) {
    const std::string_view s = args.view(2);
    // Saved because b.year is overwritten below, while D and the two-digit years are relative to
    // the current year.
    const std::int64_t current_year = b.year;
    // A converted date stands for its midnight, unless T supplies a time of day. isdst is reset
    // because today's summer-time state need not hold on the other date.
    b.hour = b.minute = b.second = 0;
    b.microseconds = 0;
    b.isdst = -1;
    std::int64_t year = 0, month = 0, day = 0;
    switch (iformat) {
    case 'B':
    case 'D': {
        if (s.size() > 19) not_in_format(interp, args);
        std::int64_t v = field_value(s);
        // A zero is accepted only when written as zeros, so "abc" is refused instead of becoming
        // day 0.
        if (v == 0 && !all_zeros(s)) not_in_format(interp, args);
        // B is the base-day count itself. D counts from 1 within the current year: day 60 of 2024
        // is 738885 - 1 + 60 = 738944, 29 February.
        std::int64_t days = iformat == 'B' ? v : dt_base_days(current_year) - 1 + v;
        // A day before 1 January 0001 is reported as a format error, one after 31 December 9999 as
        // a year out of range.
        if (days < 0) not_in_format(interp, args);
        if (days > kLastBaseDay) year_out_of_range(interp, args);
        set_from_days(b, days);
        return;
    }
    case 'E':
    case 'O':
    case 'U': {
        if (s.size() != 8 || (s[2] != '/' && s[5] != '/')) not_in_format(interp, args);
        // With every digit position checked here, field_value meets no blank or sign below and
        // each field is 0 to 99.
        for (std::size_t k : {0, 1, 3, 4, 6, 7})
            if (!is_digit(s[k])) not_in_format(interp, args);
        const std::int64_t f1 = field_value(s.substr(0, 2)), f2 = field_value(s.substr(3, 2)),
                           f3 = field_value(s.substr(6, 2));
        std::int64_t yy = f3;
        if (iformat == 'E') {  // dd/mm/yy
            day = f1;
            month = f2;
        } else if (iformat == 'O') {  // yy/mm/dd
            yy = f1;
            month = f2;
            day = f3;
        } else {  // mm/dd/yy
            month = f1;
            day = f2;
        }
        // The year is left out of this test because 00 is a valid two-digit year.
        if (day == 0 || month == 0) not_in_format(interp, args);
        year = full_year(yy, current_year);
        break;
    }
    case 'I':
        if (s.size() != 10 || s[4] != '-' || s[7] != '-') not_in_format(interp, args);
        if (!nonzero_field(s.substr(0, 4), &year) || !nonzero_field(s.substr(5, 2), &month) ||
            !nonzero_field(s.substr(8, 2), &day))
            not_in_format(interp, args);
        break;
    case 'N': {
        if (s.size() != 10 && s.size() != 11) not_in_format(interp, args);
        // The day has one or two digits and shifts all that follows: d is 1 for 10 characters and
        // 2 for 11.
        const std::size_t d = s.size() - 9;  // digits of the day
        if (s[d] != ' ' && s[d + 4] != ' ') not_in_format(interp, args);
        if (!nonzero_field(s.substr(0, d), &day)) not_in_format(interp, args);
        const std::string_view mon = s.substr(d + 1, 3);
        month = 0;
        for (int k = 0; k < 12 && month == 0; ++k)
            if (mon == std::string_view(kMonths[k], 3)) month = k + 1;
        if (month == 0) not_in_format(interp, args);
        const std::string_view y = s.substr(d + 5, 4);
        year = field_value(y);
        // "0000" passes here and ends in the year-out-of-range error further down; any other text
        // that reads as 0 is a format error.
        if (year == 0 && y != "0000") not_in_format(interp, args);
        break;
    }
    case 'S':
        if (s.size() != 8) not_in_format(interp, args);
        if (!nonzero_field(s.substr(0, 4), &year) || !nonzero_field(s.substr(4, 2), &month) ||
            !nonzero_field(s.substr(6, 2), &day))
            not_in_format(interp, args);
        break;
    case 'T': {
        std::int64_t t = 0;
        bool too_big = false;
        if (!whole_seconds(interp, s, &t, &too_big)) not_in_format(interp, args);
        // T fills the date and the time of day together, so it returns before the checks below,
        // which look at the local year, month and day.
        if (too_big || !utc_time(t, b)) year_out_of_range(interp, args);
        return;
    }
    default:
        not_in_format(interp, args);
    }
    // Must come before the table lookup, which uses month - 1 as its index.
    if (month < 1 || month > 12 || year < 0) not_in_format(interp, args);
    const int days_in_month = kMonthDays[month - 1] + (month == 2 && dt_leap_year(year) ? 1 : 0);
    if (day < 1 || day > days_in_month) not_in_format(interp, args);
    if (year < 1 || year > 9999) year_out_of_range(interp, args);
    b.year = year;
    b.month = static_cast<int>(month);
    b.day = static_cast<int>(day);
    // Until this call yday and wday still describe the current date, and date_result uses both.
    settle_date(b);
}

// TIME's argument 2 read in the layout `iformat` into `b`.
void convert_time(Interpreter& interp, const ArgumentList& args, char iformat, Broken& b) {
    const std::string_view s = args.view(2);
    std::int64_t hour = 0, minute = 0, second = 0, micro = 0;
    switch (iformat) {
    case 'C': {
        // The hour has one or two digits, so the colon stands at 1 or 2, and 0 means none was
        // found. "9:05pm" gives 1 and needs at least 6 characters.
        std::size_t colon = s.size() > 1 && s[1] == ':' ? 1 : s.size() > 2 && s[2] == ':' ? 2 : 0;
        if (colon == 0 || s.size() < colon + 5) not_in_format(interp, args);
        const std::string_view half = s.substr(colon + 3, 2);
        if ((half != "am" && half != "pm") || !counted_field(s.substr(0, colon), &hour) ||
            !counted_field(s.substr(colon + 1, 2), &minute) || hour < 0 || hour > 12 || minute < 0 ||
            minute > 59)
            not_in_format(interp, args);
        // 12am is hour 0 and 12pm stays 12, while 7pm becomes 19.
        if (half == "am" && hour == 12) hour = 0;
        else if (half == "pm" && hour != 12) hour += 12;
        break;
    }
    case 'H':
    case 'M':
    case 'S': {
        int status = 0;
        std::int64_t v = num_string_to_int(interp, s, status);
        if (status != 0 || v < 0) not_in_format(interp, args);
        if (iformat == 'H') hour = v;
        // One count is split into fields: 754 minutes give 12:34, and 45296 seconds give 12:34:56.
        // The test on the hour below thus limits M to 1439 and S to 86399.
        if (iformat == 'M') {
            hour = v / 60;
            minute = v % 60;
        }
        if (iformat == 'S') {
            hour = v / 3600;
            minute = v / 60 % 60;
            second = v % 60;
        }
        if (hour > 23) not_in_format(interp, args);
        break;
    }
    case 'N':
    case 'L':
        if (s.size() != (iformat == 'N' ? 8u : 15u) || (s[2] != ':' && s[5] != ':')) not_in_format(interp, args);
        // Zero is a valid hour, minute or second, so these fields go through counted_field, where
        // the date layouts use nonzero_field.
        if (!counted_field(s.substr(0, 2), &hour) || !counted_field(s.substr(3, 2), &minute) ||
            !counted_field(s.substr(6, 2), &second) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
            second < 0 || second > 59)
            not_in_format(interp, args);
        if (iformat == 'L' && (s[8] != '.' || !counted_field(s.substr(9, 6), &micro) || micro < 0))
            not_in_format(interp, args);
        break;
    case 'T': {
        std::int64_t t = 0;
        bool too_big = false;
        // A time beyond the calendar is a format error here, where DATE reports the year out of
        // range. utc_time sets the date fields too, so TIME('T') then works with that date instead
        // of today's.
        if (!whole_seconds(interp, s, &t, &too_big) || too_big || !utc_time(t, b)) not_in_format(interp, args);
        return;
    }
    default:
        not_in_format(interp, args);
    }
    b.hour = static_cast<int>(hour);
    b.minute = static_cast<int>(minute);
    b.second = static_cast<int>(second);
    b.microseconds = static_cast<long>(micro);
    // b keeps today's date, but summer time may begin or end between now and the converted hour,
    // so mktime has to decide again.
    b.isdst = -1;
}

StrPtr text(Interpreter& interp, const char* s) { return str_from_c(interp, s); }

template <class... A>
StrPtr formatted(Interpreter& interp, const char* format, A... a) {
    char buf[64];
    // snprintf returns the full length the text needs, so a layout must fit in 63 characters for n
    // to match the buffer. A negative result gives an empty string.
    int n = std::snprintf(buf, sizeof buf, format, a...);
    return str_make(interp, buf, n < 0 ? 0 : n);
}

StrPtr date_result(Interpreter& interp, char option, const Broken& b) {
    const int y = static_cast<int>(b.year), yy = static_cast<int>(b.year % 100);
    const long long base = static_cast<long long>(dt_base_days(b.year)) + b.yday;
    // Keeps the index into kMonths valid even for month 0.
    const int m = b.month < 1 ? 1 : b.month;
    switch (option) {
    case 'B': return formatted(interp, "%lld", base);
    // The first day of the century year counts as 1: for 1 January 2024 this is 738885 - 730119 +
    // 1 = 8767.
    case 'C': return formatted(interp, "%lld", base - static_cast<long long>(dt_base_days(b.year / 100 * 100)) + 1);
    case 'D': return formatted(interp, "%d", b.yday + 1);
    case 'E': return formatted(interp, "%02d/%02d/%02d", b.day, b.month, yy);
    case 'I': return formatted(interp, "%04d-%02d-%02d", y, b.month, b.day);
    case 'M': return text(interp, kMonths[m - 1]);
    case 'O': return formatted(interp, "%02d/%02d/%02d", yy, b.month, b.day);
    case 'S': return formatted(interp, "%04d%02d%02d", y, b.month, b.day);
    case 'T': return formatted(interp, "%lld", local_seconds(b));
    case 'U': return formatted(interp, "%02d/%02d/%02d", b.month, b.day, yy);
    case 'W': return text(interp, kWeekdays[b.wday]);
    default: return formatted(interp, "%d %.3s %4d", b.day, kMonths[m - 1], y);  // N
    }
}

// TIME('E') and TIME('R'): the time since the level's clock started.
StrPtr elapsed(Interpreter& interp, Instant now, bool reset) {
    // These are references, so the assignments below start or reset the stored clock itself.
    std::int64_t& cs = interp.frame ? interp.frame->clock_seconds : g_loose_clock_seconds;
    long& cu = interp.frame ? interp.frame->clock_microseconds : g_loose_clock_microseconds;
    // Both parts zero stand for a clock that has not started; such a call answers .000000 and
    // starts it.
    const bool started = cs != 0 || cu != 0;
    std::int64_t es = 0;
    long eu = 0;
    if (started) {
        es = now.seconds - cs;
        eu = now.microseconds - cu;
        // Borrows a second: from 10.900000 to 12.100000 the parts are 2 and -800000, which become
        // 1 and 200000.
        if (eu < 0) {
            eu += 1000000;
            --es;
        }
    }
    if (!started || reset) {
        cs = now.seconds;
        cu = now.microseconds;
    }
    // Below one second no zero is written before the point.
    if (es != 0) return formatted(interp, "%lld.%06ld", static_cast<long long>(es), eu);
    return formatted(interp, ".%06ld", eu);
}

}  // namespace

// ---- The calendar ----

bool dt_leap_year(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

std::int64_t dt_base_days(std::int64_t year) {
    const std::int64_t p = year - 1;
    // 365 days for each earlier year plus its leap days: every fourth year, less the centuries,
    // plus every fourth century. For 2024 that is 738395 + 505 - 20 + 5 = 738885.
    return p * 365 + p / 4 - p / 100 + p / 400;
}

DtDate dt_from_base_days(std::int64_t days) {
    DtDate d{};
    std::int64_t r = days;
    // Peels off cycles of 400, 100, 4 and 1 years, which hold 146097, 36524, 1461 and 365 days.
    const std::int64_t n400 = r / 146097;
    r %= 146097;
    std::int64_t n100 = r / 36524;
    // The last day of a 400-year cycle would fall into a fifth century: 146096 / 36524 is 4. Held
    // at 3, it comes out as 31 December of year 400. The year step below needs the same limit for
    // day 366.
    if (n100 == 4) n100 = 3;
    r -= n100 * 36524;
    const std::int64_t n4 = r / 1461;
    r %= 1461;
    std::int64_t n1 = r / 365;
    if (n1 == 4) n1 = 3;
    r -= n1 * 365;
    d.year = n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1;
    d.yday = static_cast<int>(r);
    const int leap = dt_leap_year(d.year) ? 1 : 0;
    // Searches back from December for the last month that starts on or before yday; January has 0
    // days before it, so the search ends there at the latest.
    int m = 11;
    while (m > 0 && kDaysBefore[m] + (m >= 2 ? leap : 0) > d.yday) --m;
    d.month = m + 1;
    d.day = d.yday - kDaysBefore[m] - (m >= 2 ? leap : 0) + 1;
    d.wday = static_cast<int>((days + 8) % 7);
    return d;
}

void dt_set_clock_for_test(bool fixed, std::int64_t seconds, std::int32_t microseconds) {
    // A clause run that has already recorded its instant keeps it, because clause_instant looks at
    // that record first.
    g_fixed_clock = fixed;
    g_fixed_instant = {seconds, microseconds};
}

// ---- The functions ----

StrPtr bif_date(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 3);
    const char option = bif_option_or(interp, args, 1, "BDEMNOSUW", "CIT", 'N');
    const char iformat = args.has(3) ? bif_option(interp, args, 3, "BDENOSU", "IT") : 'N';
    const Instant now = clause_instant(interp);
    // Needed even when argument 2 is given, because convert_date takes the current year from these
    // fields.
    Broken b = local_time(now.seconds, now.microseconds);
    if (args.has(2)) convert_date(interp, args, iformat, b);
    else if (b.month == 0) b.month = b.day = 1;  // no local time: the fields stay at their minimum
    return date_result(interp, option, b);
}

StrPtr bif_time(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 3);
    const char option = bif_option_or(interp, args, 1, "CEHLMNORS", "JT", 'N');
    const char iformat = args.has(3) ? bif_option(interp, args, 3, "CHLMNS", "T") : 'N';
    const Instant now = clause_instant(interp);
    if (option == 'E' || option == 'R') {
        // The elapsed-time clock has nothing to convert, so a time in argument 2 is an error.
        if (args.has(2)) raise_error(interp, 40, 29, {args.name, std::string(1, option)});
        return elapsed(interp, now, option == 'R');
    }
    if (option == 'J') {
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        return formatted(interp, "%.06f", static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) / 1e9);
    }
    std::int64_t seconds = now.seconds;
    // Times shown in whole seconds are rounded to the nearest one, 12:00:00.5 giving 12:00:01. L
    // shows the microseconds and must keep the second they belong to.
    if (option != 'L' && now.microseconds >= 500000) ++seconds;
    Broken b = local_time(seconds, now.microseconds);
    if (b.month == 0) b.month = b.day = 1;
    // O reports the offset of the present instant, even when argument 2 supplies another time.
    const long offset = b.gmtoff;
    if (args.has(2)) convert_time(interp, args, iformat, b);
    switch (option) {
    // Hours 0 and 12 are both written as 12: 0:05 is 12:05am and 12:05 is 12:05pm.
    case 'C': return formatted(interp, "%d:%02d%s", b.hour % 12 == 0 ? 12 : b.hour % 12, b.minute, b.hour < 12 ? "am" : "pm");
    case 'H': return formatted(interp, "%d", b.hour);
    case 'L': return formatted(interp, "%02d:%02d:%02d.%06ld", b.hour, b.minute, b.second, b.microseconds);
    case 'M': return formatted(interp, "%d", b.hour * 60 + b.minute);
    // Six zeros turn seconds into microseconds, so -18000 becomes -18000000000. Zero is handled
    // apart, as it would otherwise come out as 0000000.
    case 'O': return offset == 0 ? text(interp, "0") : formatted(interp, "%ld000000", offset);
    case 'S': return formatted(interp, "%d", b.hour * 3600 + b.minute * 60 + b.second);
    case 'T': return formatted(interp, "%lld", local_seconds(b));
    default: return formatted(interp, "%02d:%02d:%02d", b.hour, b.minute, b.second);  // N
    }
}
