/*
 * Keeps up to 70 rain or snow gumps moving over the game area. SetWeather turns a packet into a
 * weather type and a target count, and Update moves the real count toward that target by one
 * particle per call, moves each particle and throws it anew when its life ends or it leaves the
 * area. The gumps also sit in the gump manager's list and can be deleted from outside, so a stored
 * pointer is checked with IsTopLevel before it is used. Without packets the target shrinks to
 * zero.
 */
#include "world/WeatherManager.h"

#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "media/SoundManager.h"
#include "render/GraphicManager.h"
#include "render/SpanOps.h"
#include "world/CWeatherGump.h"

namespace {
int AreaWidth() { return GraphicManager::getGameplayWindowPixelWidth(); }
int AreaHeight() { return GraphicManager::getGameplayWindowPixelHeight(); }
bool Snowing() { return WeatherManager::weatherType == 2; }
}  // namespace

// The pointer may refer to a gump that is already gone, so it is looked up in the list and never
// dereferenced. Null gives false, which lets callers pass empty slots.
bool WeatherManager::IsTopLevel(const CWeatherGump* gump) {
    if (!gump) return false;
    for (const CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (g == gump) return true;
    return false;
}

void WeatherManager::startup() {
    NVReport::message("WeatherManager::startup: begin.\n");
    for (CWeatherGump*& p : particles) p = nullptr;
    particleCount = 0;
    weatherType = 0;
    targetCount = 0;
    fadeTimer = 0;
    gustActive = gustMax = gustStep = wind = gustLength = gustTimer = 0;
    started = 1;
}

void WeatherManager::shutdown() {
    NVReport::message("WeatherManager::shutdown: stopping.\n");
    DeleteAllParticles();
    started = 0;
}

void WeatherManager::DeleteAllParticles() {
    for (CWeatherGump*& p : particles) {
        if (IsTopLevel(p)) delete p; // one deleted elsewhere is only forgotten
        p = nullptr;
    }
    particleCount = 0;
}

// targetCount keeps its old value, which does no harm: Update returns at once while the type is 0,
// and the next rain or snow packet sets a new target.
void WeatherManager::Clear() {
    ++clears;
    weatherType = 0;
    DeleteAllParticles();
}

void WeatherManager::AddParticle(bool snow) {
    if (targetCount > kMaxParticles) return;
    int slot = -1;
    for (int i = 0; i < kMaxParticles && slot < 0; ++i)
        if (!particles[i]) slot = i;
    if (slot < 0) return;
    if (snow) {
        int w = 0, h = 0;
        GetGumpArtSize(kSnowRequiredArt, &w, &h);
        // A width of 0 is taken to mean that the art is absent, and no flake is made.
        if (w == 0) return;
    }
    const int x = CApp::Random(AreaWidth()), y = CApp::Random(AreaHeight());
    auto* p = new CWeatherGump(x, y, snow ? CWeatherGump::kSnowPixels : CWeatherGump::kRainPixels);
    if (snow) {
        p->dx = 2 + CApp::Random(4);
        p->dy = 2 + CApp::Random(4);
        p->life = 40 + CApp::Random(40);
    } else {
        p->dx = p->dy = 16;
        p->life = 10 + CApp::Random(10);
    }
    particles[slot] = p;
    CGumpManager::AddGump(p, nullptr, 0);
    ++particleCount;
}

// Frees the first occupied slot. A gump already deleted elsewhere counts as the one removed, so
// particleCount drops by one either way, and with all slots empty nothing changes.
void WeatherManager::RemoveOneParticle() {
    for (CWeatherGump*& p : particles) {
        if (!p) continue;
        if (IsTopLevel(p)) delete p;
        p = nullptr;
        --particleCount;
        return;
    }
}

void WeatherManager::SetWeather(int type, int count, int /*temperature*/) {
    if (CApp::filterWeather == 1) return;
    // Reset ahead of the type checks, so packets of type 254 and 4 also hold off the thinning.
    fadeTimer = 0;
    if (type == 254) return; // season and temperature only
    // The target is kept as a signed byte and no more than 70 particles ever show.
    if (count < 0) count = 0;
    if (count > kMaxParticles) count = kMaxParticles;

    if (weatherType == 0) {
        if (type == 1) {
            AddSystemMessage(0, 3, "It begins to rain.");
            weatherType = 1;
            targetCount = int8_t(count);
            for (int i = 0; i < count; ++i) AddParticle(false);
        } else if (type == 2) {
            AddSystemMessage(0, 3, "It begins to snow.");
            SoundManager::PlaySound(kSnowSound, 0, 0, 0, 0, 0);
            weatherType = 2;
            targetCount = int8_t(count);
            for (int i = 0; i < count; ++i) AddParticle(true);
        }
        return;
    }

    if (type == 4) return;
    if (type == 0) {
        // No weather: nothing is left to show, whatever count the packet carries.
        weatherType = 0;
        // With the slots emptied and count at 0, the removal loop below finds nothing to do and
        // the target ends at 0.
        DeleteAllParticles();
        count = 0;
    }
    // Only the difference is made or removed: going from a target of 30 to 50 adds 20 particles,
    // and from 30 to 10 removes 20.
    if (count > targetCount) {
        for (int i = targetCount; i < count; ++i) AddParticle(type != 1);
    } else {
        for (int i = count; i < targetCount; ++i) RemoveOneParticle();
    }
    targetCount = int8_t(count);
}

// Runs one gust at a time: wind rises by 2 every 100 calls up to gustMax, then falls back to 0 in
// the second half. With gustMax 7 it goes 2, 4, 6, 7, and later 5, 3, 1, 0.
void WeatherManager::UpdateWind() {
    if (CApp::Random(25000) == 10) {
        gustActive = 1;
        gustMax = CApp::Random(10);
        wind = 0;
        gustStep = 2;
        gustLength = 15000 + CApp::Random(500);
        gustTimer = 0;
    }
    if (!gustActive) {
        gustStep = 0;
        wind = 0;
        return;
    }
    ++gustTimer;
    if (gustTimer % 100 == 0) {
        wind += gustStep;
        if (wind < 0) wind = 0;
        if (wind > gustMax) wind = gustMax;
    }
    // The test for a positive step makes the sign flip once per gust; without it the step would
    // change sign on every later call.
    if (gustTimer > gustLength / 2 && gustStep > 0) gustStep = -gustStep;
    if (gustTimer > gustLength) {
        gustActive = 0;
        gustTimer = 0;
        gustLength = 0;
        gustStep = 0;
        wind = 0;
    }
}

void WeatherManager::ThrowAnew(CWeatherGump* p) {
    p->dx = 2 + CApp::Random(4);
    p->dy = 2 + CApp::Random(4);
    p->x = CApp::Random(AreaWidth());
    p->y = CApp::Random(AreaHeight());
    p->life = Snowing() ? 40 + CApp::Random(40) : 10 + CApp::Random(10);
    // The flake's picture is drawn again into its own bitmap, if it has one.
    if (Snowing())
        if (BMP* bmp = p->Bitmap())
            DrawGumpArt(SpanCopy, kSnowArt, 0, 0, bmp->pixels(), bmp->width, bmp->height);
}

void WeatherManager::Update() {
    if (weatherType == 0) return;
    if (particleCount < targetCount) AddParticle(Snowing());
    else if (particleCount > targetCount) RemoveOneParticle();

    ++fadeTimer;
    // From update 361 without a packet the target falls by 2 per call, and a target of 1 or 2 goes
    // straight to 0. Particles leave one per call, so the picture thins more slowly than the
    // target.
    if (fadeTimer > kFadeUpdates) targetCount = int8_t(targetCount > 2 ? targetCount - 2 : 0);

    const int w = AreaWidth(), h = AreaHeight();
    for (CWeatherGump*& p : particles) {
        if (!p) continue;
        // Must precede the moves below, which write to the gump. Lowering the count lets a later
        // update make a replacement.
        if (!IsTopLevel(p)) {
            p = nullptr; // deleted elsewhere
            --particleCount;
            continue;
        }
        // Called once per flake, so gust times count flake moves, not updates: with 50 flakes, 100
        // calls pass in two updates.
        if (Snowing()) UpdateWind();
        --p->life;
        p->x -= p->dx;
        p->y += p->dy;
        p->x -= wind;
        if (Snowing() && CApp::Random(10) == 2) p->dx -= CApp::Random(2);
        if (p->life < 1 || p->x < 0 || p->y < 0 || p->x >= w || p->y >= h) ThrowAnew(p);
    }
}

// Particles pushed out of the area stay there until the next Update throws them anew.
void WeatherManager::Scroll(int dX, int dY) {
    for (CWeatherGump* p : particles)
        if (IsTopLevel(p)) {
            p->x += dX;
            p->y += dY;
        }
}
