// Weather particles: counts that follow the packets and thin out, movement, re-throwing, wind,
// scrolling and clearing.
#include "support/SystemMessageFont.h"
#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "media/SoundManager.h"
#include "render/GraphicManager.h"
#include "tools/datagen/lib/GumpArtWriter.h"
#include "world/CWeatherGump.h"
#include "world/WeatherManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

namespace {

// Encoded gump art by id. ReadArt hands out pointers into these vectors, so replacing an entry
// invalidates a pointer given out earlier for that id.
std::map<int, std::vector<uint8_t>> art;
std::map<int, int32_t> artExtra;

// An id without an entry reports length 0 and null and leaves *extra as it was, so a caller has to
// look at the pointer or the length first.
const uint8_t* ReadArt(int id, int32_t* length, int32_t* extra) {
    auto it = art.find(id);
    if (it == art.end()) {
        *length = 0;
        return nullptr;
    }
    *length = int32_t(it->second.size());
    *extra = artExtra[id];
    return it->second.data();
}

// Both maps are written together because ReadArt takes the bytes from one and the extra value from
// the other under the same id.
void PutArt(int id, int w, int h, const std::vector<uint16_t>& pixels) {
    art[id] = datagen::EncodeGumpArt(w, h, pixels);
    artExtra[id] = datagen::GumpArtExtra(w, h);
}

// Copies the pixels out so that pictures can be compared by value with kRain and kSnow, whatever
// later happens to the bitmap.
std::vector<uint16_t> Pixels(const CWeatherGump* g) {
    const BMP* b = g->Bitmap();
    return std::vector<uint16_t>(b->pixels(), b->pixels() + b->pixelCount());
}

class WeatherManagerTest : public ::testing::Test {
protected:
    nvtest::SystemMessageFont systemMessageFont;
    void SetUp() override {
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        // A fixed seed repeats the std::rand sequence on every run. The tests still check ranges
        // rather than exact values, so they don't hang on the order of the draws.
        std::srand(7);
        art.clear();
        artExtra.clear();
        // Installed before the managers start, so that art asked for during startup already comes
        // from the maps cleared above.
        setGumpArtReaderForTests(ReadArt);
        CGumpManager::startup();
        WeatherManager::startup();
        TextManager::journal.clear();
        CApp::filterWeather = 0;
        SoundManager::lastPlayedSound = -1;
    }
    void TearDown() override {
        // The particles are themselves gumps in the gump manager's list, so the weather goes
        // first, while that list still stands.
        WeatherManager::shutdown();
        CGumpManager::shutdown();
        setGumpArtReaderForTests(nullptr);
        TextManager::journal.clear();
        NVReport::setSink(nullptr);
    }
    // The nine different values of 6000 make it distinguishable from kSnow, the picture a flake
    // has when it first appears.
    static void SnowArt() {
        PutArt(6001, 5, 5, std::vector<uint16_t>(25, 0x7FFF));
        PutArt(6000, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    }
    // Counts by walking the window list instead of asking WeatherManager. A particle dropped from
    // its slot but left on screen would show up as a difference from particleCount.
    static int TopLevelGumps() {
        int n = 0;
        for (CGump* g = CGumpManager::firstGump; g; g = g->next) n += !g->IsBarkGump(); // the weather messages aside
        return n;
    }
    // Skips empty slots and keeps slot order, so two calls with no slot change between them pair
    // up index by index.
    static std::vector<CWeatherGump*> Used() {
        std::vector<CWeatherGump*> v;
        for (CWeatherGump* p : WeatherManager::particles)
            if (p) v.push_back(p);
        return v;
    }
};

// 3x3 pictures row by row. Rain has 421 at the left, then at both sides, then at the right; snow
// is a plus sign of 32767 on 30.
const std::vector<uint16_t> kRain = {421, 30, 30, 421, 30, 421, 30, 30, 421};
const std::vector<uint16_t> kSnow = {30, 32767, 30, 32767, 32767, 32767, 30, 32767, 30};

TEST_F(WeatherManagerTest, RainShowsItsCountAtOnceAndThinsOutAfter360QuietUpdates) {
    WeatherManager::SetWeather(1, 30, 10);
    EXPECT_EQ(TextManager::Texts(), std::vector<std::string>{"It begins to rain."});
    EXPECT_EQ(WeatherManager::weatherType, 1);
    EXPECT_EQ(WeatherManager::particleCount, 30);
    EXPECT_EQ(TopLevelGumps(), 30);
    const int w = GraphicManager::getGameplayWindowPixelWidth(), h = GraphicManager::getGameplayWindowPixelHeight();
    // These are the starting values. A drop that is thrown again later gets a different speed, as
    // ParticlesMoveLeftAndDownAndAreThrownAnewWhenSpentOrOutside shows.
    for (CWeatherGump* p : Used()) {
        EXPECT_EQ(Pixels(p), kRain);
        EXPECT_EQ(p->width, 3);
        EXPECT_EQ(p->dx, 16);
        EXPECT_EQ(p->dy, 16);
        EXPECT_GE(p->life, 10);
        EXPECT_LT(p->life, 20);
        EXPECT_TRUE(p->x >= 0 && p->x < w && p->y >= 0 && p->y < h);
        EXPECT_TRUE(p->IsGameAreaRelative());
        EXPECT_FALSE(p->HitTest(1, 1));
        EXPECT_FALSE(p->IsClosedByCloseAll());
    }
    // Lives of 10 to 19 run out many times in 361 updates, yet the count holds at 30: spent drops
    // are thrown again, not removed. Only the target has begun to sink, to 28.
    for (int i = 0; i < 361; ++i) WeatherManager::Update();
    EXPECT_EQ(WeatherManager::particleCount, 30);
    EXPECT_EQ(WeatherManager::targetCount, 28);
    // From then on one particle goes per update: 30 - j after update 361 + j.
    for (int j = 1; j <= 29; ++j) WeatherManager::Update();
    EXPECT_EQ(WeatherManager::particleCount, 1);
    EXPECT_EQ(WeatherManager::targetCount, 0);
    WeatherManager::Update();
    // This is update 391: the last particle goes one update after the count stood at 1 with the
    // target already at 0.
    EXPECT_EQ(WeatherManager::particleCount, 0);
    EXPECT_EQ(TopLevelGumps(), 0);
    EXPECT_EQ(WeatherManager::weatherType, 1); // still raining, with nothing to show
}

TEST_F(WeatherManagerTest, SnowNeedsItsArtButAlwaysSaysSoAndPlaysTheSound) {
    // No art is registered yet, so none of the 12 flakes can be made, while the type, the message
    // and the sound come regardless.
    WeatherManager::SetWeather(2, 12, -5);
    EXPECT_EQ(TextManager::Texts(), std::vector<std::string>{"It begins to snow."});
    EXPECT_EQ(SoundManager::lastPlayedSound, 22);
    EXPECT_EQ(WeatherManager::weatherType, 2);
    EXPECT_EQ(WeatherManager::particleCount, 0);
    // Puts the type back to 0, so the next packet starts snow afresh instead of adjusting snow
    // that is already falling.
    WeatherManager::Clear();

    SnowArt();
    WeatherManager::SetWeather(2, 12, -5);
    ASSERT_EQ(WeatherManager::particleCount, 12);
    // Flakes start slower than rain, 2 to 5 pixels per update against 16, and live four times as
    // long, 40 to 79 updates against 10 to 19.
    for (CWeatherGump* p : Used()) {
        EXPECT_EQ(Pixels(p), kSnow);
        EXPECT_TRUE(p->dx >= 2 && p->dx <= 5 && p->dy >= 2 && p->dy <= 5);
        EXPECT_TRUE(p->life >= 40 && p->life < 80);
    }
}

TEST_F(WeatherManagerTest, RainPacketWhileSnowingMovesTowardTheCountAndStaysSnow) {
    SnowArt();
    WeatherManager::SetWeather(2, 10, 0);
    // Removes the snow message, so that an empty journal after the rain packet proves the packet
    // added none of its own.
    TextManager::journal.clear();
    WeatherManager::SetWeather(1, 15, 0);
    EXPECT_EQ(WeatherManager::weatherType, 2);
    EXPECT_TRUE(TextManager::journal.empty());
    ASSERT_EQ(WeatherManager::particleCount, 15);
    // The ten flakes stay and five drops are added behind them, so slots 0 to 9 hold snow and 10
    // to 14 rain although the type is still snow.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(Pixels(WeatherManager::particles[i]), i < 10 ? kSnow : kRain) << i;
    // Fewer: the first used slots go first.
    WeatherManager::SetWeather(1, 5, 0);
    EXPECT_EQ(WeatherManager::particleCount, 5);
    EXPECT_EQ(TopLevelGumps(), 5);
    // Going from 15 to 5 empties ten slots counted from the front, which here are exactly the
    // flakes; the five drops are what remains.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(WeatherManager::particles[i], nullptr);
    for (int i = 10; i < 15; ++i) EXPECT_NE(WeatherManager::particles[i], nullptr);
    // Type 4 changes nothing; 254 only restarts the fade.
    WeatherManager::fadeTimer = 100;
    // The timer was set to 100 just before, so reading 0 afterwards proves a reset. Without that
    // it might have been 0 all along.
    WeatherManager::SetWeather(4, 40, 0);
    EXPECT_EQ(WeatherManager::particleCount, 5);
    EXPECT_EQ(WeatherManager::fadeTimer, 0);
    WeatherManager::fadeTimer = 100;
    WeatherManager::SetWeather(254, 40, 0);
    EXPECT_EQ(WeatherManager::particleCount, 5);
    // The 40 in the packet is ignored: neither the shown count nor the target moves toward it.
    EXPECT_EQ(WeatherManager::targetCount, 5);
    EXPECT_EQ(WeatherManager::fadeTimer, 0);
}

TEST_F(WeatherManagerTest, TypeZeroRemovesEveryParticleAtOnce) {
    // With 20, a packet treated as an ordinary change of count would leave 20 of the 25 particles.
    // Both passes must end at 0, so the count plays no part for type 0.
    for (int count : {0, 20}) {
        SCOPED_TRACE(count);
        WeatherManager::SetWeather(1, 25, 0);
        ASSERT_EQ(WeatherManager::particleCount, 25);
        WeatherManager::SetWeather(0, count, 0);
        EXPECT_EQ(WeatherManager::weatherType, 0);
        EXPECT_EQ(WeatherManager::particleCount, 0);
        EXPECT_EQ(WeatherManager::targetCount, 0);
        EXPECT_EQ(TopLevelGumps(), 0);
        EXPECT_TRUE(Used().empty());
    }
}

TEST_F(WeatherManagerTest, FilterAndLimits) {
    CApp::filterWeather = 1;
    // The filter drops the packet as a whole: no type is recorded and no message appears, not
    // merely no particles.
    WeatherManager::SetWeather(1, 10, 0);
    EXPECT_EQ(WeatherManager::weatherType, 0);
    EXPECT_TRUE(TextManager::journal.empty());
    CApp::filterWeather = 0;

    // Counts above 70 show 70 (a byte count of 128-255 would otherwise turn negative).
    WeatherManager::SetWeather(1, 200, 0);
    EXPECT_EQ(WeatherManager::particleCount, 70);
    EXPECT_EQ(WeatherManager::targetCount, 70);
    // With count and target both at 70, an update has nothing to add or remove.
    WeatherManager::Update();
    EXPECT_EQ(WeatherManager::particleCount, 70);
    // Other types while none is shown do nothing.
    WeatherManager::Clear();
    WeatherManager::SetWeather(3, 10, 0);
    EXPECT_EQ(WeatherManager::weatherType, 0);
    EXPECT_EQ(WeatherManager::particleCount, 0);
    WeatherManager::Update(); // nothing without weather
    EXPECT_EQ(WeatherManager::particleCount, 0);
}

TEST_F(WeatherManagerTest, ParticlesMoveLeftAndDownAndAreThrownAnewWhenSpentOrOutside) {
    WeatherManager::SetWeather(1, 3, 0);
    // These pointers stay good across the update because a particle is thrown again in place,
    // keeping its window, rather than being replaced.
    auto used = Used();
    ASSERT_EQ(used.size(), 3u);
    CWeatherGump *a = used[0], *b = used[1], *c = used[2];
    // The plain case: 300 - 16 = 284, 100 + 16 = 116, and one update taken off the life, 5 to 4.
    a->x = 300, a->y = 100, a->life = 5;
    b->x = 10, b->y = 100, b->life = 5;  // 10 - 16 leaves the area on the left
    c->x = 300, c->y = 100, c->life = 1; // spent
    WeatherManager::Update();
    EXPECT_EQ(a->x, 284);
    EXPECT_EQ(a->y, 116);
    EXPECT_EQ(a->life, 4);
    EXPECT_EQ(a->dx, 16);
    const int w = GraphicManager::getGameplayWindowPixelWidth(), h = GraphicManager::getGameplayWindowPixelHeight();
    for (CWeatherGump* p : {b, c}) {
        // Being thrown again swaps the starting speed of 16 for 2 to 5 in each direction, while
        // life and picture stay those of rain.
        EXPECT_TRUE(p->dx >= 2 && p->dx <= 5 && p->dy >= 2 && p->dy <= 5);
        EXPECT_TRUE(p->life >= 10 && p->life < 20);
        EXPECT_TRUE(p->x >= 0 && p->x < w && p->y >= 0 && p->y < h);
        EXPECT_EQ(Pixels(p), kRain);
    }
}

TEST_F(WeatherManagerTest, ThrownSnowFlakeTakesItsPictureFromArt6000) {
    SnowArt();
    WeatherManager::SetWeather(2, 1, 0);
    CWeatherGump* p = Used().at(0);
    // One update of life left, so the next Update throws the flake again and exchanges its first
    // picture, kSnow, for art 6000.
    p->life = 1;
    WeatherManager::Update();
    EXPECT_EQ(Pixels(p), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(p->life >= 40 && p->life < 80);
}

TEST_F(WeatherManagerTest, GustRampsTheWindUpAndDownAndEnds) {
    SnowArt();
    WeatherManager::SetWeather(2, 1, 0);
    CWeatherGump* p = Used().at(0);
    // The gust is set up by hand instead of waiting for one to arise. The wind then changes at
    // counts 100, 200, 300 and 400: 2, then 4 held at 3, then 3 - 2 = 1, then -1 held at 0. The
    // step turns negative at 201, just past half of 400.
    WeatherManager::gustActive = 1;
    WeatherManager::gustMax = 3;
    WeatherManager::gustStep = 2;
    WeatherManager::wind = 0;
    WeatherManager::gustLength = 400;
    WeatherManager::gustTimer = 99;
    // A life of 50 and a place well inside the window keep the flake from being thrown again, so
    // its move shows only speed and wind.
    p->x = 300, p->y = 100, p->life = 50, p->dx = 2, p->dy = 3;
    WeatherManager::Update(); // count 100: wind 2, added to the leftward motion
    EXPECT_EQ(WeatherManager::wind, 2);
    // The wind acts sideways only: x loses 2 for dx and 2 for the wind, while y gains just dy.
    EXPECT_EQ(p->x, 300 - 2 - 2);
    EXPECT_EQ(p->y, 103);
    // The gustActive test ends the loop if the gust stops early. The timer then returns to 0, and
    // waiting on it alone might not finish.
    auto runTo = [](int timer) {
        while (WeatherManager::gustTimer < timer && WeatherManager::gustActive) WeatherManager::Update();
    };
    runTo(200);
    EXPECT_EQ(WeatherManager::wind, 3); // 4, kept within gustMax
    EXPECT_EQ(WeatherManager::gustStep, 2);
    runTo(201);
    EXPECT_EQ(WeatherManager::gustStep, -2); // past half the length
    runTo(300);
    EXPECT_EQ(WeatherManager::wind, 1);
    runTo(400);
    EXPECT_EQ(WeatherManager::wind, 0); // not below 0
    EXPECT_EQ(WeatherManager::gustActive, 1);
    // Count 400 still belonged to the gust; this update goes past the length, ends it and clears
    // its fields.
    WeatherManager::Update();
    EXPECT_EQ(WeatherManager::gustActive, 0);
    EXPECT_EQ(WeatherManager::gustTimer, 0);
    EXPECT_EQ(WeatherManager::gustLength, 0);
    EXPECT_EQ(WeatherManager::wind, 0);
}

TEST_F(WeatherManagerTest, ParticleDeletedElsewhereFreesItsSlotAndIsReplaced) {
    WeatherManager::SetWeather(1, 4, 0);
    CWeatherGump* gone = WeatherManager::particles[2];
    delete gone;
    WeatherManager::Update();
    // The first update only notices the loss, leaving 3 particles; the replacement comes one
    // update later.
    EXPECT_EQ(WeatherManager::particles[2], nullptr);
    EXPECT_EQ(WeatherManager::particleCount, 3);
    WeatherManager::Update();
    EXPECT_EQ(WeatherManager::particleCount, 4);
    EXPECT_NE(WeatherManager::particles[2], nullptr); // the first free slot
    // Deleting all windows elsewhere: Clear only forgets them.
    for (CWeatherGump* p : Used()) delete p;
    WeatherManager::Clear();
    EXPECT_EQ(WeatherManager::particleCount, 0);
    EXPECT_TRUE(Used().empty());
}

TEST_F(WeatherManagerTest, ScrollMovesEveryParticleAndClearDeletesThem) {
    WeatherManager::SetWeather(1, 5, 0);
    // Recorded in slot order. Scroll changes no slots, so the second walk meets the same particles
    // at the same index.
    std::vector<std::pair<int, int>> before;
    for (CWeatherGump* p : Used()) before.push_back({p->x, p->y});
    WeatherManager::Scroll(-44, 22);
    size_t i = 0;
    for (CWeatherGump* p : Used()) {
        EXPECT_EQ(p->x, before[i].first - 44);
        EXPECT_EQ(p->y, before[i].second + 22);
        ++i;
    }
    // They stay because IsClosedByCloseAll is false for them; removing them takes Clear.
    CGumpManager::CloseAllGumps(); // particles stay
    EXPECT_EQ(TopLevelGumps(), 5);
    WeatherManager::Clear();
    EXPECT_EQ(WeatherManager::weatherType, 0);
    EXPECT_EQ(WeatherManager::particleCount, 0);
    EXPECT_EQ(TopLevelGumps(), 0);
}

}  // namespace
