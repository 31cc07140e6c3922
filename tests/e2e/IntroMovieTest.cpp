// The introduction movie in the real program on the null backend: played by the start-up when
// the configuration asks for it, and from the main menu's movie button by a click; music is off
// while it plays and comes back after, and the main menu follows.
#include <gtest/gtest.h>

#include <cstdio>

#include "gump/CButtonGump.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "media/MusicManager.h"
#include "media/movie/IntroMovie.h"
#include "media/movie/QmMovie.h"
#include "media/movie/AviPlayback.h"
#include "support/AviFixture.h"
#include "support/ProgramDriver.h"

namespace {
using nvtest::InputStep;

// The button with this tooltip anywhere in the window tree.
CGump* FindByTooltip(CGump* g, int tooltip) {
    for (; g; g = g->next) {
        if (auto* b = dynamic_cast<CButtonGump*>(g); b && b->tooltipId == tooltip) return g;
        if (CGump* c = FindByTooltip(g->firstChild, tooltip)) return c;
    }
    return nullptr;
}

TEST(IntroMovieE2E, StartUpPlaysTheMovieWhenTheConfigurationAsks) {
    nvtest::ProgramDriver::Options o;
    o.withShard = false;
    o.config = {{"ShowIntroAnim", "on"}};
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    const QmMovieParams& m = LastIntroMovie();
    // One pass a frame, and more while the reading waits for the audio to drain (a busy machine).
    EXPECT_GE(m.frameNumber, 48) << "every frame slot of the synthetic movie";
    EXPECT_GT(m.framesPresented, 0);
    EXPECT_EQ(m.state, QM_FREED);
    EXPECT_FALSE(introMoviePlaying);
    EXPECT_EQ(MusicManager::enabled, 1) << "music comes back after the movie";
    program.WaitTicks(2);
    EXPECT_NE(CGumpManager::mainMenuGump, nullptr);
    EXPECT_TRUE(program.SaveFrame("after-movie"));
    EXPECT_EQ(program.Stop(), 0);
}

TEST(IntroMovieE2E, TheMainMenuButtonPlaysItAgain) {
    nvtest::ProgramDriver::Options o;
    o.withShard = false;
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    program.WaitTicks(2);
    ASSERT_NE(CGumpManager::mainMenuGump, nullptr);
    CGump* button = FindByTooltip(CGumpManager::firstGump, 100005);
    ASSERT_NE(button, nullptr) << "the movie button";
    int x = 0, y = 0;
    CGump::GumpToScreenCoords(button, &x, &y);
    const int presentsBefore = program.PresentCount();
    program.Run({InputStep::Move(x + 4, y + 4), InputStep::Press(), InputStep::Release(), InputStep::Wait(3)});
    const QmMovieParams& m = LastIntroMovie();
    EXPECT_GE(m.frameNumber, 48);
    EXPECT_GE(program.PresentCount() - presentsBefore, m.framesPresented);
    EXPECT_EQ(MusicManager::enabled, 1);
    EXPECT_NE(CGumpManager::mainMenuGump, nullptr) << "a fresh main menu after the movie";
    EXPECT_EQ(program.Stop(), 0);
}

TEST(IntroMovieE2E, WithOnlyTheAviFileTheFallbackPlaysIt) {
    nvtest::ProgramDriver::Options o;
    o.withShard = false;
    o.config = {{"ShowIntroAnim", "on"}};
    bool written = false;
    o.prepareInstall = [&](const std::string& dir) {
        std::remove((dir + "/music/intro.wve").c_str());
        written = nvtest::WriteTestAvi(dir + "/music/intro.avi");
    };
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(written) << "the ffmpeg tool";
    const AviPlaybackResult& r = LastIntroAvi();
    ASSERT_TRUE(r.opened) << r.error;
    EXPECT_EQ(r.picturesShown, nvtest::kAviPictures);
    EXPECT_FALSE(r.skipped);
    EXPECT_GT(r.soundBytesQueued, 0u) << "its sound went into the shared output";
    const uint16_t last = r.lastCentre;  // the window's 5-5-5 frame: blue
    EXPECT_GE(last & 31, 28);
    EXPECT_LE((last >> 10 & 31) + (last >> 5 & 31), 3);
    EXPECT_FALSE(introMoviePlaying);
    EXPECT_EQ(MusicManager::enabled, 1) << "music comes back after the movie";
    program.WaitTicks(2);
    EXPECT_NE(CGumpManager::mainMenuGump, nullptr);
    EXPECT_TRUE(program.SaveFrame("after-avi"));
    EXPECT_EQ(program.Stop(), 0);
}

}  // namespace
