// The course map in the real program: a double click on the map beside the player opens its
// window over the land outline; the edit toggle asks the shard, clicks plot pins (one beside a
// segment is inserted at its middle), a pin dragged out of the window is removed, Clear empties
// the course; each change reaches the shard as its map-plot packet.
#include <gtest/gtest.h>

#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "render/HueManager.h"
#include "render/ViewRender.h"
#include "support/ProgramDriver.h"
#include "tools/testshard/lib/CourseMapScript.h"
#include "tools/testshard/lib/TestShard.h"
#include "windows/CCourseGump.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {
using nvtest::InputStep;
namespace usage = nvtest::usage;
using Packet = std::vector<uint8_t>;

std::vector<Packet> Plots(const nvtest::ProgramDriver& program) {
    std::vector<Packet> out;
    for (const Packet& p : program.ShardSeen().gamePackets)
        if (p.size() == 11 && p[0] == 0x56) out.push_back(p);
    return out;
}
int U16(const Packet& p, size_t at) { return p[at] << 8 | p[at + 1]; }

// A button click: move there, press, let a mouse tick pass, release.
std::vector<InputStep> Click(int x, int y) {
    return {InputStep::Move(x, y), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1), InputStep::Release(),
            InputStep::Wait(1)};
}

CCourseGump* Course() {
    CObj* o = CObjectManager::GetObjectBySerial(testshard::kCourseMapSerial);
    return o && o->IsCourseMap() ? dynamic_cast<CCourseGump*>(static_cast<CCourseMapObj*>(o)->courseGump) : nullptr;
}

class CourseMapE2E : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::ProgramDriver::Options o;
        o.shard = testshard::DemoShardOptions();
        o.config = {{"Music", "off"}, {"Sound", "off"}};
        program = std::make_unique<nvtest::ProgramDriver>(o);
        ASSERT_TRUE(program->Start());
        program->Run({InputStep::Key(usage::Tab), InputStep::Text("alice"), InputStep::Key(usage::Tab),
                      InputStep::Text("secret"), InputStep::Key(usage::Enter)});
        ASSERT_TRUE(program->WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }));
        program->Run({InputStep::Key(usage::Enter)});
        ASSERT_TRUE(program->WaitUntil([] { return CGumpManager::playCharGump != nullptr; }));
        program->Run({InputStep::Key(usage::Enter)});
        ASSERT_TRUE(program->WaitUntil([] { return CApp::inGame == 1; }, 200));
        ASSERT_TRUE(program->WaitUntil([] { return CObjectManager::GetObjectBySerial(testshard::kCourseMapSerial); }));
        program->WaitTicks(3);
    }
    void TearDown() override {
        if (program) {
            EXPECT_EQ(program->Stop(), 0);
        }
    }
    // A click on a point of the course window, and the time for it to count as a single click.
    void ClickAt(int gx, int gy) {
        int sx = 0, sy = 0;
        CGump::GumpToScreenCoords(Course(), &sx, &sy);
        program->Run({InputStep::Move(sx + gx, sy + gy), InputStep::Press(), InputStep::Release(), InputStep::Wait(10)});
    }
    std::unique_ptr<nvtest::ProgramDriver> program;
};

TEST_F(CourseMapE2E, PlotAndEditACourse) {
    // The map lies on the ground beside the player: its picture under the pointer, a double click.
    CObj* map = CObjectManager::GetObjectBySerial(testshard::kCourseMapSerial);
    const ClipRect r = map->screenRect;
    int mx = (r.left + r.right) / 2 - viewScreenOffsetX, my = (r.top + r.bottom) / 2 - viewScreenOffsetY;
    ASSERT_EQ(CObjectManager::GetObjAtScreenLoc(mx, my), map);
    mx += gumpOffsetX;
    my += gumpOffsetY;
    program->Run({InputStep::Move(mx, my), InputStep::Press(), InputStep::Release(), InputStep::Press(),
                  InputStep::Release()});
    ASSERT_TRUE(program->WaitUntil([] { return Course() != nullptr; }));
    program->WaitTicks(2);
    CCourseGump* g = Course();
    EXPECT_EQ(g->width, testshard::kCourseWidth + 44);
    EXPECT_EQ(g->height, testshard::kCourseHeight + 61);
    // The land outline: the shades of hue 349 inside the map image.
    const HueEntry& hue = HueManager::hueTable[349 - 1];
    int land = 0;
    const BMP* f = g->frames[0].pBMP;
    for (int y = 31; y < 31 + testshard::kCourseHeight; ++y)
        for (int x = 24; x < 24 + testshard::kCourseWidth; ++x)
            for (uint16_t c : hue.colors) land += c && f->pixels()[size_t(y) * f->width + x] == c ? 1 : 0;
    EXPECT_GT(land, 2000) << "the yard and fields around the start are land";
    ASSERT_TRUE(program->SaveFrame("opened"));

    // The edit toggle asks the shard; its answer turns editing on and shows Clear.
    int bx = 0, by = 0;
    CGump::GumpToScreenCoords(g->editButton, &bx, &by);
    program->Run(Click(bx + 5, by + 5));
    ASSERT_TRUE(program->WaitUntil([] { return Course()->editMode == 1; }));
    EXPECT_TRUE(g->plotButton->visible);
    ASSERT_EQ(Plots(*program).size(), 1u);
    EXPECT_EQ(Plots(*program)[0][5], 6);

    // Two pins: appended where clicked, sent in map-image coordinates.
    ClickAt(100, 100);
    ClickAt(200, 100);
    ASSERT_TRUE(program->WaitUntil([&] { return Plots(*program).size() == 3; }));
    auto plots = Plots(*program);
    EXPECT_EQ(plots[1][5], 1);
    EXPECT_EQ(U16(plots[1], 7), 100 - 24);
    EXPECT_EQ(U16(plots[1], 9), 100 - 31);
    EXPECT_EQ(U16(plots[2], 7), 200 - 24);
    CCourseMapObj* course = static_cast<CCourseMapObj*>(map);
    EXPECT_EQ(course->pinCount, 2);
    EXPECT_EQ(f->pixels()[size_t(100) * f->width + 150], 0x7FFF) << "the white course line";

    // Five pixels beside the segment, between its pins: a pin inserted at the exact middle.
    ClickAt(130, 105);
    ASSERT_TRUE(program->WaitUntil([&] { return Plots(*program).size() == 4; }));
    plots = Plots(*program);
    EXPECT_EQ(plots[3][5], 2);
    EXPECT_EQ(plots[3][6], 1) << "it becomes pin 2";
    EXPECT_EQ(U16(plots[3], 7), 150 - 24);
    EXPECT_EQ(U16(plots[3], 9), 100 - 31);
    EXPECT_EQ(course->pinCount, 3);
    ASSERT_TRUE(program->SaveFrame("course"));

    // The first pin dragged out of the window is removed.
    int sx = 0, sy = 0;
    CGump::GumpToScreenCoords(g, &sx, &sy);
    program->Run({InputStep::Move(sx + 100, sy + 100), InputStep::Press(), InputStep::Wait(1),
                  InputStep::Move(sx + 110, sy + 110), InputStep::Wait(1), InputStep::Move(sx + g->width + 40, sy + 50),
                  InputStep::Wait(1), InputStep::Release(), InputStep::Wait(2)});
    ASSERT_TRUE(program->WaitUntil([&] { return Plots(*program).size() == 5; }));
    plots = Plots(*program);
    EXPECT_EQ(plots[4][5], 4);
    EXPECT_EQ(plots[4][6], 0);
    EXPECT_EQ(course->pinCount, 2);

    // Clear empties the course.
    int cx = 0, cy = 0;
    CGump::GumpToScreenCoords(g->plotButton, &cx, &cy);
    program->Run(Click(cx + 5, cy + 5));
    ASSERT_TRUE(program->WaitUntil([&] { return Plots(*program).size() == 6; }));
    EXPECT_EQ(Plots(*program)[5][5], 5);
    EXPECT_EQ(course->pinCount, 0);

    // Closing while editing ends the edit at the shard.
    CGump::GumpToScreenCoords(g, &sx, &sy);
    program->Run({InputStep::Move(sx + 60, sy + 60), InputStep::Press(2), InputStep::Release(2), InputStep::Wait(2)});
    ASSERT_TRUE(program->WaitUntil([] { return Course() == nullptr; }));
    ASSERT_TRUE(program->WaitUntil([&] { return Plots(*program).size() == 7; }));
    EXPECT_EQ(Plots(*program)[6][5], 6);
}

}  // namespace
