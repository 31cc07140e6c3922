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
#include "core/Globals.h"
#include "platform/Events.h"
#include "platform/null/NullBackend.h"
#include "support/ProgramDriver.h"
#include "tools/datagen/lib/ConfigWriter.h"

#include <fstream>
#include <iterator>
#include <string>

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

TEST(IntroMovieE2E, AFreshInstallPlaysItAtItsFirstLaunchAndStoresThatItDid) {
    // The install norvane-mkdata writes (./run.sh's) asks for the first launch's introduction.
    std::string firstLaunch;
    for (const auto& [name, value] : datagen::DefaultNvCfg())
        if (name == "ClientFirstLaunch") firstLaunch = value;
    EXPECT_EQ(firstLaunch, "yes");
    nvtest::ProgramDriver::Options o;
    o.withShard = false;
    o.config = {{"ClientFirstLaunch", "yes"}};  // as that install has it
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    EXPECT_GE(LastIntroMovie().frameNumber, 48);
    EXPECT_GE(program.PresentCount(), LastIntroMovie().framesPresented);
    std::ifstream in(program.InstallDir() + "/nv.cfg", std::ios::binary);
    const std::string cfg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(cfg.find("ClientFirstLaunch=no"), std::string::npos) << cfg;
    EXPECT_EQ(cfg.find("ClientFirstLaunch=yes"), std::string::npos) << cfg;
    EXPECT_EQ(program.Stop(), 0);
}

TEST(IntroMovieE2E, WhileItPlaysTheWindowKeepsItsSizeAndTheSystemCursorIsLeftAlone) {
    // Waiting as the program starts: the window dragged larger, the pointer leaving the client
    // area and coming back, then a key that skips the movie.
    nvtest::ProgramDriver::Options o;
    o.withShard = false;
    o.config = {{"ShowIntroAnim", "on"}};
    int cursorCallsBefore = -1;
    o.preparePlatform = [&](nvplatform::NullDisplay& display, nvplatform::NullEvents& events) {
        using nvplatform::Event;
        using nvplatform::EventType;
        Event resize;
        resize.type = EventType::Resized;
        resize.width = 900;
        resize.height = 700;
        Event out;
        out.type = EventType::MouseMove;
        out.x = 1000;  // beyond even the larger window
        out.y = 740;
        Event back = out;
        back.x = 100;
        back.y = 100;
        Event key;
        key.type = EventType::KeyDown;
        key.vk = 0x20;
        key.keyData = 0x00390001;
        for (const Event& e : {resize, out, back, key}) events.inject(e);
        cursorCallsBefore = display.cursorCalls;
    };
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    const QmMovieParams& m = LastIntroMovie();
    EXPECT_GT(m.frameNumber, 0);
    EXPECT_LT(m.frameNumber, 48) << "the key skipped it";
    EXPECT_FALSE(introMoviePlaying);
    EXPECT_FALSE(introPlaying);
    int w = 0, h = 0;
    program.Display().getClientSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(screenWidth, 640);
    EXPECT_EQ(screenHeight, 480);
    // Hidden once as the window opened; the pointer's trip outside during the movie changed
    // nothing, and it was back inside when the movie ended.
    EXPECT_EQ(program.Display().cursorCalls - cursorCallsBefore, 1);
    EXPECT_FALSE(program.Display().cursorShown);
    EXPECT_EQ(program.Stop(), 0);
}

TEST(IntroMovieE2E, AMinimisedWindowAtStartUpGetsNoMovie) {
    nvtest::ProgramDriver::Options o;
    o.withShard = false;
    o.config = {{"ShowIntroAnim", "on"}};
    o.preparePlatform = [](nvplatform::NullDisplay& display, nvplatform::NullEvents&) { display.minimized = true; };
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    EXPECT_EQ(LastIntroMovie().frameNumber, 0);
    EXPECT_LT(program.PresentCount(), 5) << "no movie frames";
    EXPECT_EQ(MusicManager::enabled, 1);
    program.Display().minimized = false;
    program.WaitTicks(2);
    EXPECT_NE(CGumpManager::mainMenuGump, nullptr);
    EXPECT_EQ(program.Stop(), 0);
}

// The record of the last playing belongs to the run that played: a later run whose window is
// minimised shows no frame of it.
TEST(IntroMovieE2E, AfterARunThatPlayedItAMinimisedWindowHasPlayedNothing) {
    nvtest::ProgramDriver::Options o;
    o.withShard = false;
    o.config = {{"ShowIntroAnim", "on"}};
    {
        nvtest::ProgramDriver program(o);
        ASSERT_TRUE(program.Start());
        EXPECT_GE(LastIntroMovie().frameNumber, 48);
        EXPECT_EQ(program.Stop(), 0);
    }
    o.preparePlatform = [](nvplatform::NullDisplay& display, nvplatform::NullEvents&) { display.minimized = true; };
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    EXPECT_EQ(LastIntroMovie().frameNumber, 0);
    EXPECT_EQ(LastIntroMovie().framesPresented, 0);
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
