// DATE and TIME: the calendar against a day-by-day count, random dates
// through every layout and back, and the current-instant layouts at a fixed
// instant in fixed time zones.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

#include "bif_test_support.h"
#include "bifs/datetime.h"

using bif_test::call;
using bif_test::omitted;

namespace {

// The model: dates counted one year and one month at a time.
bool model_leap(std::int64_t y) { return y % 400 == 0 || (y % 4 == 0 && y % 100 != 0); }

DtDate model_date(std::int64_t days) {
    static const int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    DtDate d{1, 1, 1, 0, static_cast<int>((days + 1) % 7)};  // 1 January 0001 was a Monday
    std::int64_t left = days;
    while (left >= (model_leap(d.year) ? 366 : 365)) left -= model_leap(d.year) ? 366 : 365, ++d.year;
    d.yday = static_cast<int>(left);
    for (int m = 0; m < 12; ++m) {
        int n = month_days[m] + (m == 1 && model_leap(d.year) ? 1 : 0);
        if (left < n) {
            d.month = m + 1;
            d.day = static_cast<int>(left) + 1;
            break;
        }
        left -= n;
    }
    return d;
}

std::string s_layout(const DtDate& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04lld%02d%02d", static_cast<long long>(d.year), d.month, d.day);
    return buf;
}

class ZoneAndClock : public ::testing::Test {
protected:
    void zone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    void TearDown() override {
        dt_set_clock_for_test(false, 0, 0);
        unsetenv("TZ");
        tzset();
    }
};

TEST(DateCalendar, AgreesWithDayCount) {
    // every day of the first 800 years and the last 400, and each 1 January
    for (std::int64_t days : {std::int64_t{0}, std::int64_t{3652058 - 146097}}) {
        DtDate m = model_date(days);
        for (std::int64_t k = days; k < days + 292194 && k <= 3652058; ++k) {
            DtDate d = dt_from_base_days(k);
            ASSERT_EQ(s_layout(d), s_layout(m)) << k;
            ASSERT_EQ(d.yday, m.yday) << k;
            ASSERT_EQ(d.wday, m.wday) << k;
            ASSERT_EQ(dt_base_days(d.year) + d.yday, k);
            // the next day of the model
            ++m.yday;
            m.wday = (m.wday + 1) % 7;
            static const int md[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            if (++m.day > md[m.month - 1] + (m.month == 2 && model_leap(m.year) ? 1 : 0)) {
                m.day = 1;
                if (++m.month > 12) {
                    m.month = 1;
                    m.yday = 0;
                    ++m.year;
                }
            }
        }
    }
}

// Random dates in the whole range through each layout that has an input
// format, and back; B and W against the model.
TEST(DateCalendar, RandomDatesRoundTrip) {
    static const char* weekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    std::mt19937 gen(9999);
    std::uniform_int_distribution<std::int64_t> any_day(0, 3652058);
    for (int round = 0; round < 2000; ++round) {
        const std::int64_t days = any_day(gen);
        const DtDate m = model_date(days);
        const std::string s = s_layout(m);
        ASSERT_EQ(call("DATE", {"S", std::to_string(days), "B"}), s);
        ASSERT_EQ(call("DATE", {"B", s, "S"}), std::to_string(days));
        ASSERT_EQ(call("DATE", {"W", s, "S"}), weekdays[m.wday]) << s;
        ASSERT_EQ(call("DATE", {"D", s, "S"}), std::to_string(m.yday + 1)) << s;
        for (const char* f : {"I", "N", "S"}) {
            std::string v = call("DATE", {f, s, "S"});
            ASSERT_EQ(call("DATE", {"S", v, f}), s) << f << " " << v;
        }
    }
}

// TIME rounds to the second and DATE does not: just before midnight the
// date is still the old day while TIME shows the new one. TIME('L') keeps
// the fraction.
TEST_F(ZoneAndClock, MidnightAndRounding) {
    zone("UTC0");
    dt_set_clock_for_test(true, 1798761599, 600000);  // 2026-12-31 23:59:59.6 UTC
    EXPECT_EQ(call("DATE", {"S"}), "20261231");
    EXPECT_EQ(call("TIME", {}), "00:00:00");
    EXPECT_EQ(call("TIME", {"L"}), "23:59:59.600000");
    EXPECT_EQ(call("TIME", {"C"}), "12:00am");
    EXPECT_EQ(call("TIME", {"T"}), "1798761600");
    EXPECT_EQ(call("DATE", {"T"}), "1798761599");
    dt_set_clock_for_test(true, 1798761599, 499999);
    EXPECT_EQ(call("TIME", {}), "23:59:59");
    EXPECT_EQ(call("TIME", {"S"}), "86399");
    EXPECT_EQ(call("TIME", {"M"}), "1439");
    EXPECT_EQ(call("TIME", {"H"}), "23");
    EXPECT_EQ(call("TIME", {"C"}), "11:59pm");
}

// Seconds beyond 2038 and local time through TZ, read again on every call.
TEST_F(ZoneAndClock, SixtyFourBitSecondsAndZones) {
    dt_set_clock_for_test(true, 4102444800, 0);  // 2100-01-01 00:00:00 UTC
    zone("UTC0");
    EXPECT_EQ(call("DATE", {}), "1 Jan 2100");
    EXPECT_EQ(call("DATE", {"W"}), "Friday");
    EXPECT_EQ(call("TIME", {"O"}), "0");
    zone("EST5");
    EXPECT_EQ(call("DATE", {"S"}), "20991231");
    EXPECT_EQ(call("TIME", {}), "19:00:00");
    EXPECT_EQ(call("TIME", {"O"}), "-18000000000");
    EXPECT_EQ(call("DATE", {"T"}), "4102444800");
    zone("IST-5:30");
    EXPECT_EQ(call("TIME", {"N"}), "05:30:00");
    EXPECT_EQ(call("TIME", {"O"}), "19800000000");
    // summer time counts in the offset
    zone("CET-1CEST,M3.5.0,M10.5.0/3");
    dt_set_clock_for_test(true, 1782820800, 0);  // 2026-06-30 12:00:00 UTC
    EXPECT_EQ(call("TIME", {"N"}), "14:00:00");
    EXPECT_EQ(call("TIME", {"O"}), "7200000000");
    // T input is read as UTC, T output is local
    EXPECT_EQ(call("TIME", {"N", "0", "T"}), "00:00:00");
    EXPECT_EQ(call("TIME", {"T", "0", "T"}), "-3600");
    EXPECT_EQ(call("DATE", {"T", "20260630", "S"}), "1782770400");
}

// Input layouts of TIME and their leniencies.
TEST_F(ZoneAndClock, TimeInputs) {
    zone("UTC0");
    dt_set_clock_for_test(true, 1798761599, 0);
    struct Case {
        const char* option;
        const char* value;
        const char* format;
        const char* expect;
    } cases[] = {
        {"C", "00:30:00", "N", "12:30am"},   {"N", "12:00pm", "C", "12:00:00"}, {"N", "12:00am", "C", "00:00:00"},
        {"N", "1:05pm", "C", "13:05:00"},    {"N", "1:05pmxyz", "C", "13:05:00"}, {"L", "13:05:09.250000", "L", "13:05:09.250000"},
        {"L", "13:05:09", "N", "13:05:09.000000"}, {"M", "1439", "M", "1439"}, {"S", "23", "H", "82800"},
        {"N", "47109", "S", "13:05:09"},     {"N", "1E2", "M", "01:40:00"},   {"H", "23:59:59", "N", "23"},
        {"N", "86399", "T", "23:59:59"},     {"N", "-1", "T", "23:59:59"},    {"N", "5000000000", "T", "08:53:20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call("TIME", {c.option, c.value, c.format}), c.expect) << c.option << " " << c.value << " " << c.format;
}

}  // namespace
