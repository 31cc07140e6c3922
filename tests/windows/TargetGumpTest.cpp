// The target health bar's fill: floor(34 x hits / maxHits) - 1 columns, a full bar when the
// hits pass the maximum or the maximum is 0.
#include <gtest/gtest.h>

#include "windows/CTargetGump.h"

TEST(TargetGump, FillColumnsFollowTheFraction) {
    const struct {
        int hits, maxHits, columns;
    } cases[] = {{50, 100, 16}, {100, 100, 33}, {1, 3, 10}, {0, 100, 0}, {30, 40, 24},
                 {150, 100, 33}, {5, 0, 33}, {0, 0, 33}, {1, 100, 0}, {3, 100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CTargetGump::FillColumns(c.hits, c.maxHits), c.columns) << c.hits << " of " << c.maxHits;
}
