// DATE and TIME: the local date and time of the instant of the clause in
// their layouts, the conversion of a date or time from one layout into
// another, and the elapsed-time clock of the procedure level. The calendar
// is the proleptic Gregorian one from 1 January 0001; seconds are 64-bit.
#pragma once

#include <cstdint>

#include "bifs/functable.h"

StrPtr bif_date(Interpreter& interp, const ArgumentList& args);
StrPtr bif_time(Interpreter& interp, const ArgumentList& args);

// ---- The calendar (exposed for tests) ----

bool dt_leap_year(std::int64_t year);
// Days from 1 January 0001 to 1 January of `year`.
std::int64_t dt_base_days(std::int64_t year);
// A date from its base-day count (0 = 1 January 0001, a Monday; days >= 0).
struct DtDate {
    std::int64_t year;
    int month;  // 1-12
    int day;    // 1-31
    int yday;   // 0-365
    int wday;   // 0-6, 0 = Sunday
};
DtDate dt_from_base_days(std::int64_t days);

// Test seam: with `fixed`, DATE and TIME read the given instant instead of
// the clock.
void dt_set_clock_for_test(bool fixed, std::int64_t seconds, std::int32_t microseconds);
