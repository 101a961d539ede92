#include <gtest/gtest.h>

#include "game/data/local_date_time.h"

TEST(LocalDateTime, WritesTheFixedGeneralForm)
{
    EXPECT_EQ((LocalDateTime{2026, 5, 9, 7, 35, 25}.Format()), "05/09/2026 07:35:25");
    EXPECT_EQ((LocalDateTime{999, 12, 31, 23, 59, 59}.Format()), "12/31/0999 23:59:59");
    const auto now = LocalDateTime::Now();
    EXPECT_EQ(LocalDateTime::Parse(now.Format()), now);
}

TEST(LocalDateTime, ReadsCommonCultureForms)
{
    const LocalDateTime want{2026, 5, 9, 19, 35, 25};
    const char* forms[] = {
        "05/09/2026 19:35:25",      // ours
        "5/9/2026 7:35:25 PM",      // en-US
        "5/9/2026 7:35:25 p.m.",    // es-US
        "09.05.2026 19:35:25",      // de, ru
        "9.5.2026. 19:35:25",       // hr
        "9-5-2026 19:35:25",        // nl
        "2026-05-09 19:35:25",      // sortable
        "2026-05-09T19:35:25.123Z", // ISO
        "2026/05/09 19:35:25",      // ja, zh
        "  05/09/2026 19:35:25  ",
    };
    for (const char* f : forms) EXPECT_EQ(LocalDateTime::Parse(f), want) << f;
    EXPECT_EQ(LocalDateTime::Parse("25/12/2026 08:00:00"), (LocalDateTime{2026, 12, 25, 8, 0, 0}))
        << "day first when it cannot be a month";
    EXPECT_EQ(LocalDateTime::Parse("12/25/2026 12:00:00 AM"), (LocalDateTime{2026, 12, 25, 0, 0, 0}));
    EXPECT_EQ(LocalDateTime::Parse("2026-05-09"), (LocalDateTime{2026, 5, 9, 0, 0, 0}));
}

TEST(LocalDateTime, RejectsWhatIsNotADate)
{
    const char* bad[] = {"",
                         "x",
                         "9 мая 2026 г. 7:35:25",
                         "02/30/2026 10:00:00",
                         "13/13/2026 10:00:00",
                         "05/09/2026 24:00:00",
                         "05/09/2026 13:00:00 PM",
                         "05/09/26 10:00:00",
                         "05/09/2026 10:00:00 garbage",
                         "2026-05-09 10",
                         "99999999999999/1/1"};
    for (const char* b : bad) EXPECT_FALSE(LocalDateTime::Parse(b)) << b;
    EXPECT_TRUE(LocalDateTime::Parse("02/29/2024 10:00:00")) << "leap day";
    EXPECT_FALSE(LocalDateTime::Parse("02/29/2025 10:00:00"));
}
