// The ratios m/v and c/v as the results window shows them.
#include <gtest/gtest.h>

#include "analysis/ratios.h"

// One table drives both ratio functions and compares whole strings, so digits, sign, separator and
// unit are pinned together: 1 / 3 must read "33,33 %" as m/v and "0,33" as c/v.
TEST(Ratios, TextsWithTheGameNumbersAndADashWithoutV)
{
    const struct
    {
        const char* name;
        float m, c, v;
        char separator;
        const char* surplus;
        const char* composition;
    } cases[] = {
        {"the start", 2, 8, 2, ',', "100,00 %", "4,00"},
        {"more unpaid work", 6, 8, 2, ',', "300,00 %", "4,00"},
        {"a thirds", 1, 1, 3, ',', "33,33 %", "0,33"},
        {"negative surplus value", -1, 8, 2, ',', "-50,00 %", "4,00"},
        {"the point separator", 2, 8, 2, '.', "100.00 %", "4.00"},
        {"v = 0 divides by nothing", 3, 8, 0, ',', "\u2013", "\u2013"},
        {"v = 0 with m = 0", 0, 0, 0, ',', "\u2013", "\u2013"},
        {"a quotient beyond the float range", 3e38f, 3e38f, 1e-30f, ',', "\u2013", "\u2013"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // In the last row 3e38 / 1e-30 is about 3e68, past the float limit near 3.4e38, so the
        // dash is expected there just as for v = 0.
        EXPECT_EQ(SurplusValueRateText(test.m, test.v, test.separator), test.surplus);
        EXPECT_EQ(OrganicCompositionText(test.c, test.v, test.separator), test.composition);
    }
}
