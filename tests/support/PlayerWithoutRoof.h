#pragma once
// The world view is drawn only once the player's mobile exists and its placement has computed
// the roof clip; before that every object answers hidden. Tests that draw, pick or measure
// objects without a player of their own hold one of these: a player mobile that is not listed
// (so no roof clip applies, both levels 127) with the roof clip computed for it.
#include "core/CApp.h"
#include "render/DrawManager.h"
#include "render/RoofClip.h"
#include "world/CMobile.h"

namespace nvtest {

class PlayerWithoutRoof {
public:
    PlayerWithoutRoof()
        : savedPlayer_(pPlayerObject), savedLevel_(DrawManager::roofClipLevel),
          savedFlood_(DrawManager::roofFloodLevel) {
        pPlayerObject = &player_;
        UpdateRoofClipLevel();
    }
    ~PlayerWithoutRoof() {
        if (pPlayerObject == &player_) pPlayerObject = savedPlayer_;
        DrawManager::roofClipLevel = savedLevel_;
        DrawManager::roofFloodLevel = savedFlood_;
    }
    PlayerWithoutRoof(const PlayerWithoutRoof&) = delete;
    PlayerWithoutRoof& operator=(const PlayerWithoutRoof&) = delete;

private:
    CPlayerMobile player_;
    CPlayerMobile* savedPlayer_;
    int savedLevel_, savedFlood_;
};

} // namespace nvtest
