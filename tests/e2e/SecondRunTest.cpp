// Two runs of the whole program in one process, each into the world of the demo shard: the end
// of the first takes its world apart, so the second starts with empty object lists and walks
// only its own objects.
#include <gtest/gtest.h>

#include "core/CApp.h"
#include "support/ProgramDriver.h"
#include "support/WorldByKeys.h"
#include "tools/testshard/lib/TestShard.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {

nvtest::ProgramDriver::Options Demo() {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    return o;
}

int CountListed() {
    int n = 0;
    for (CDynamicObj* o = CObjectManager::allObjects.head; o; o = LiveLink(o->allLinks.next)) ++n;
    return n;
}

TEST(SecondRunE2E, NothingOfTheFirstRunsWorldReachesTheSecond) {
    int firstWorld = 0;
    {
        nvtest::ProgramDriver program(Demo());
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
        ASSERT_TRUE(program.WaitUntil([] { return CObjectManager::worldObjects.head != nullptr; }, 100));
        program.WaitTicks(10);
        firstWorld = CountListed();
        EXPECT_EQ(program.Stop(), 0);
    }
    ASSERT_GT(firstWorld, 1);
    EXPECT_EQ(CObjectManager::allObjects.head, nullptr);
    EXPECT_EQ(CObjectManager::worldObjects.head, nullptr);
    EXPECT_EQ(CObjectManager::mobiles.head, nullptr);

    // The second run walks its own world (the movement pass of every tick).
    nvtest::ProgramDriver second(Demo());
    ASSERT_TRUE(second.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(second));
    ASSERT_TRUE(second.WaitUntil([] { return CObjectManager::worldObjects.head != nullptr; }, 100));
    second.WaitTicks(10);
    EXPECT_EQ(CountListed(), firstWorld); // the same demo world, once
    EXPECT_EQ(second.Stop(), 0);
}

} // namespace
