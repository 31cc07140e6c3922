// The software cursor of the real program: drawn into every presented frame with its hot point
// at the pointer, following the pointer's moves and leaving nothing behind.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "core/CApp.h"
#include "gump/MouseManager.h"
#include "platform/null/NullBackend.h"
#include "support/ProgramDriver.h"
#include "tools/datagen/lib/CursorArtWriter.h"

namespace {
using nvtest::InputStep;

constexpr uint16_t kHot = datagen::cursors::kCursorHotColour;

TEST(CursorE2E, DrawnAtThePointerAndFollowsMoves) {
    nvtest::ProgramDriver program;
    ASSERT_TRUE(program.Start());
    // Every record found its art and the hot spot its marker (the first art of a range).
    for (int id = 0; id < MouseManager::kCursorCount; ++id) {
        const MouseManager::CursorRecord& r = MouseManager::cursors[id];
        ASSERT_TRUE(r.valid) << id;
        int hx = 0, hy = 0;
        datagen::DrawCursorArt(r.firstArt - datagen::cursors::kFirstArt, &hx, &hy);
        EXPECT_EQ(r.hotX, hx) << id;
        EXPECT_EQ(r.hotY, hy) << id;
        EXPECT_EQ(r.width, datagen::cursors::kSide) << id;
    }
    // What the main menu shows at the points the cursor will cover, with the pointer elsewhere.
    program.Run({InputStep::Move(520, 150), InputStep::Wait(1)});
    ASSERT_TRUE(program.ReadFrame());
    const uint16_t left = program.Pixel(99, 80), tip = program.Pixel(100, 80), body = program.Pixel(102, 87),
                   second = program.Pixel(300, 200);
    // Outside the world every cursor is the normal pointer, in its peace form.
    program.Run({InputStep::Move(100, 80), InputStep::Wait(1)});
    ASSERT_TRUE(program.SaveFrame("at-100-80"));
    EXPECT_EQ(MouseManager::currentIndex, MouseManager::kNormalCursor + MouseManager::kPeaceOffset);
    EXPECT_EQ(program.Pixel(100, 80), kHot);
    // The pointer's body lies below and right of its tip (the art's fill colour).
    EXPECT_EQ(program.Pixel(102, 87), datagen::Rgb5(30, 30, 28));
    EXPECT_EQ(program.Pixel(99, 80), left) << "nothing left of the tip";

    program.Run({InputStep::Move(300, 200), InputStep::Wait(1)});
    ASSERT_TRUE(program.SaveFrame("at-300-200"));
    EXPECT_EQ(program.Pixel(300, 200), kHot);
    EXPECT_EQ(program.Pixel(100, 80), tip) << "the old place shows the frame again";
    EXPECT_EQ(program.Pixel(102, 87), body);

    // Partly off the screen: the part inside is drawn, nothing breaks.
    program.Run({InputStep::Move(636, 476), InputStep::Wait(1)});
    ASSERT_TRUE(program.ReadFrame());
    EXPECT_EQ(program.Pixel(636, 476), kHot);
    EXPECT_EQ(program.Pixel(300, 200), second);
    EXPECT_EQ(program.Stop(), 0);
}
} // namespace

namespace {
// The mouse thread mode (on by default): the 25 ms timer shows the cursor at a new place at
// once, without waiting for the next frame tick.
TEST(CursorE2E, TimerShowsTheMovedCursorBetweenTicks) {
    // Without music and sound the audio thread does not hold the busy lock the timer yields to.
    nvtest::ProgramDriver::Options o;
    o.config = {{"Music", "off"}, {"Sound", "off"}};
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    ASSERT_NE(CApp::mouseThread, 0);
    program.Run({InputStep::Move(100, 80), InputStep::Wait(1)}); // a tick just ran: none is due
    const int presents = program.PresentCount();
    program.Run({InputStep::Move(200, 150)});
    ASSERT_EQ(program.PresentCount(), presents) << "no tick ran";
    // The timer skips its tick while the sound code holds the busy lock: a few tries.
    for (int i = 0; i < 20 && program.PresentCount() == presents; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        program.Run({InputStep::FireTimer()});
    }
    EXPECT_EQ(program.PresentCount(), presents + 1);
    ASSERT_TRUE(program.SaveFrame());
    EXPECT_EQ(program.Pixel(200, 150), kHot);
    const uint16_t oldPlace = program.Pixel(100, 80), body = program.Pixel(102, 87);
    program.Run({InputStep::Wait(1)}); // the next frame draws it at the same place
    ASSERT_TRUE(program.ReadFrame());
    EXPECT_EQ(program.Pixel(200, 150), kHot);
    // The window showed what lies under the old place, as the frame without the cursor does.
    EXPECT_EQ(oldPlace, program.Pixel(100, 80));
    EXPECT_EQ(body, program.Pixel(102, 87));
    EXPECT_NE(body, datagen::Rgb5(30, 30, 28));
    EXPECT_EQ(program.Stop(), 0);
}
} // namespace

namespace {
// The window is sent what changed and nothing else: a still screen sends nothing frame after
// frame, a pointer move sends the cursor's old and new places (drawn by the frame, or by the
// cursor timer between frames), counted on what reached the null display.
TEST(CursorE2E, TheWindowIsSentOnlyTheCursorsTwoPlaces) {
    nvtest::ProgramDriver::Options o;
    o.config = {{"Music", "off"}, {"Sound", "off"}};
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    const MouseManager::CursorRecord& normal = MouseManager::cursors[MouseManager::kNormalCursor + MouseManager::kPeaceOffset];
    int hx = 0, hy = 0;
    datagen::DrawCursorArt(normal.firstArt - datagen::cursors::kFirstArt, &hx, &hy);
    constexpr int kSide = datagen::cursors::kSide;
    // The cursor image's place for a hot point.
    auto place = [&](int x, int y) { return nvplatform::Rect{x - hx, y - hy, kSide, kSide}; };
    auto inside = [](const nvplatform::Rect& r, const nvplatform::Rect& in) {
        return r.x >= in.x && r.y >= in.y && r.x + r.w <= in.x + in.w && r.y + r.h <= in.y + in.h;
    };
    program.Run({InputStep::Move(100, 80), InputStep::Wait(2)});
    const size_t still = program.Display().pixelsShown;
    const int presents = program.PresentCount();
    program.Run({InputStep::Wait(3)});
    EXPECT_GE(program.PresentCount(), presents + 3) << "a frame each tick";
    EXPECT_EQ(program.Display().pixelsShown, still) << "a screen that does not change sends nothing";
    EXPECT_TRUE(program.Display().lastRects.empty());

    // The frame after a move.
    program.Run({InputStep::Move(300, 200), InputStep::Wait(1)});
    ASSERT_TRUE(program.SaveFrame("moved-by-frame"));
    EXPECT_EQ(program.Pixel(300, 200), kHot);
    const size_t byFrame = program.Display().pixelsShown - still;
    EXPECT_GT(byFrame, 0u);
    EXPECT_LE(byFrame, size_t(2 * kSide * kSide));
    for (const nvplatform::Rect& r : program.Display().lastRects)
        EXPECT_TRUE(inside(r, place(100, 80)) || inside(r, place(300, 200))) << r.x << "," << r.y << " " << r.w << "x" << r.h;

    // The cursor timer's redraw between frames: the two places only.
    const size_t before = program.Display().pixelsShown;
    const int framesBefore = program.PresentCount();
    program.Run({InputStep::Move(500, 400)});
    ASSERT_EQ(program.PresentCount(), framesBefore) << "no tick ran";
    for (int i = 0; i < 20 && program.PresentCount() == framesBefore; ++i) program.Run({InputStep::FireTimer()});
    ASSERT_EQ(program.PresentCount(), framesBefore + 1) << "the timer drew the cursor";
    ASSERT_TRUE(program.SaveFrame("moved-by-timer"));
    EXPECT_EQ(program.Pixel(500, 400), kHot);
    EXPECT_NE(program.Pixel(300, 200), kHot);
    const size_t byTimer = program.Display().pixelsShown - before;
    EXPECT_GT(byTimer, 0u);
    EXPECT_LE(byTimer, size_t(2 * kSide * kSide));
    ASSERT_EQ(program.Display().lastRects.size(), 2u);
    EXPECT_TRUE(inside(program.Display().lastRects[0], place(300, 200)));
    EXPECT_TRUE(inside(program.Display().lastRects[1], place(500, 400)));
    EXPECT_EQ(program.Stop(), 0);
}
} // namespace

namespace {
// A pointer that jumps far in one motion event (a warp, a remote desktop, a tablet): the next
// frame presented shows the cursor there and nothing of it at the old place, whether the
// event comes first, or the system pointer is there before the program takes the event and
// the cursor timer or the frame reads it first.
TEST(CursorE2E, FollowsAPointerThatJumpsFarInOneEvent) {
    nvtest::ProgramDriver::Options o;
    o.config = {{"Music", "off"}, {"Sound", "off"}};
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    program.Run({InputStep::Move(60, 50), InputStep::Wait(2)});
    ASSERT_TRUE(program.ReadFrame());
    ASSERT_EQ(program.Pixel(60, 50), kHot);
    // The next frame presented after `step`, read back.
    auto nextFrame = [&](const std::function<void()>& step) {
        const int presents = program.PresentCount();
        step();
        EXPECT_TRUE(program.WaitUntil([&] { return program.PresentCount() > presents; }, 3)) << "no frame presented";
        return program.ReadFrame();
    };
    // The event alone.
    ASSERT_TRUE(nextFrame([&] { program.Run({InputStep::Move(580, 420)}); }));
    ASSERT_TRUE(program.SaveFrame("jump-event"));
    EXPECT_EQ(program.Pixel(580, 420), kHot);
    EXPECT_NE(program.Pixel(60, 50), kHot);

    // The system pointer first; the timer reads it before the event is taken.
    ASSERT_TRUE(nextFrame([&] {
        program.Display().pointerX = 40, program.Display().pointerY = 440;
        program.Run({InputStep::FireTimer(), InputStep::Move(40, 440)});
    }));
    ASSERT_TRUE(program.SaveFrame("jump-timer-first"));
    EXPECT_EQ(program.Pixel(40, 440), kHot);
    EXPECT_NE(program.Pixel(580, 420), kHot);

    // The system pointer first; a frame reads it before the event is taken, and the frames
    // and timer ticks after the event keep it there.
    ASSERT_TRUE(nextFrame([&] {
        program.Display().pointerX = 600, program.Display().pointerY = 30;
        program.Run({InputStep::Wait(1)});
    }));
    EXPECT_EQ(program.Pixel(600, 30), kHot);
    program.Run({InputStep::Move(600, 30), InputStep::FireTimer(), InputStep::Wait(1)});
    ASSERT_TRUE(program.SaveFrame("jump-frame-first"));
    EXPECT_EQ(program.Pixel(600, 30), kHot);
    EXPECT_NE(program.Pixel(40, 440), kHot);
    EXPECT_EQ(program.Stop(), 0);
}
} // namespace
