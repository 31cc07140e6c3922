#pragma once
// Fixture of the effect tests: the world fixture with an empty gump list, the view zero point
// at (0, 0) and no animation table.
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "render/animCrap.h"
#include "world/CMissileGump.h"
#include "world/CMobile.h"
#include "world/CSequence.h"
#include "world/WorldFixture.h"

#include <vector>

namespace efftest {

class EffectsTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        while (CGumpManager::firstGump) delete CGumpManager::firstGump;
        CGumpManager::iterNext = nullptr;
        viewScreenOffsetX = viewScreenOffsetY = 0;
        animCrap::table = nullptr;
        sequencing = 0;
        currentSequence = nullptr;
        CMissileGump::randomBelow = nullptr;
    }
    void TearDown() override {
        while (CGumpManager::firstGump) delete CGumpManager::firstGump;
        animCrap::table = nullptr;
        CMissileGump::randomBelow = nullptr;
        sequencing = 0;
        currentSequence = nullptr;
        WorldTest::TearDown();
    }

    // Every top-level effect, head first.
    static std::vector<CMissileGump*> Effects() {
        std::vector<CMissileGump*> v;
        for (CGump* g = CGumpManager::firstGump; g; g = g->next)
            if (g->IsMissileGump()) v.push_back(static_cast<CMissileGump*>(g));
        return v;
    }
    static bool Alive(const CMissileGump* e) {
        for (CMissileGump* g : Effects())
            if (g == e) return true;
        return false;
    }
    static void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) CGumpManager::Update();
    }
    static CMissileGump* Add(CMissileGump* g) {
        CGumpManager::AddGump(g, nullptr, 1);
        return g;
    }
    // The screen point of a map cell (view zero point 0, 0).
    static int CellX(int x, int y) { return (x - y + MapManager::mapWidth) * 22; }
    static int CellY(int x, int y, int z) { return (x + y) * 22 - z * 4 + 43; }

    // A mobile at a cell whose screen rectangle is centred on (cx, cy).
    static CMobile* MobileAt(uint32_t serial, int x, int y, int z, int cx, int cy) {
        auto* m = new CMobile(serial, 400, 0);
        Place(m, x, y, z, cx, cy);
        return m;
    }
    static void Place(CMobile* m, int x, int y, int z, int cx, int cy) {
        m->locX = int16_t(x);
        m->locY = int16_t(y);
        m->z = int16_t(z);
        m->screenRect = ClipRect{cx - 10, cy - 30, cx + 10, cy + 30};
    }
};

} // namespace efftest
