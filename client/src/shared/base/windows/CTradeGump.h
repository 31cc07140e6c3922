#pragma once
#include <cstdint>
#include <string>

#include "gump/CGump.h"

class CContainerGump;
class CToggleControlGump;

// The secure-trade window: the two containers' windows inside it (the player's first), an
// accept box for each side (only the player's own is clickable, and it shows only what the
// server reports) and both names. Closing all windows leaves a trade open.
class CTradeGump : public CGump {
public:
    static constexpr size_t kMaxNameChars = 35;
    static constexpr int kArt = 2150, kContainerArt = 82;

    CTradeGump(CDrawItem* mobile, uint32_t playerContainer, uint32_t otherContainer, const char* otherName);
    ~CTradeGump() override;

    // Paints the background and both names.
    void Redraw();

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnChildChanged(CGump* child) override;
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return false; }
    bool IsTradeGump() const override { return true; }

    // The container gumps are registered with their containers by serial, so a container that
    // leaves first leaves no stale pointer here.
    uint32_t containerSerials[2] = {0, 0};
    CContainerGump* containerGumps[2] = {nullptr, nullptr};
    CToggleControlGump* acceptBoxes[2] = {nullptr, nullptr};
    std::string otherName;
    uint32_t partnerSerial = 0;
    int32_t moving = 0;
};
