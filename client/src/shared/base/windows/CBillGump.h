#pragma once
#include <cstdint>
#include <vector>

#include "gump/CGump.h"
#include "gump/ClickSequence.h"

class CButtonGump;
class CShopGump;
class CThumbGump;

// The bill beside a shop window: the shopping list's lines with their quantity buttons, the
// total (and, buying, the player's gold), and the signature that the accept corner animates
// across the bill before the list is sent. It lives exactly as long as its shop.
class CBillGump : public CGump {
public:
    static constexpr int kSignatureX = 74, kSignatureY = 194, kSignatureMax = 124, kSignatureStep = 6;

    CBillGump(int x, int y, CShopGump* shop, bool sells);
    ~CBillGump() override;

    void UpdateTotal();
    void Redraw();
    // The signature's full width for the player's name (an empty name becomes "NoName").
    static int SignatureWidth();

    // Button callbacks.
    void ScrollUp();
    void ScrollDown();
    void Accept();
    void Clear();
    void IncreaseLine();
    void DecreaseLine();

    void Update() override;
    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int, int) override {}
    void OnRButtonUp(int x, int y) override { DeleteSelf(x, y); }
    void OnDrag(int x, int y) override;
    void OnMouseTick() override;
    void OnThumbMove(int position, int range, CGump* thumb) override;
    bool IsDropTarget() const override { return true; }
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return true; }
    bool IsBillGump() const override { return true; }

    bool sells = false;
    CShopGump* shop = nullptr;
    int firstLine = 0;
    int32_t total = 0;
    int signing = 0;
    int revealed = 0;
    ClickSequence click;
    int32_t dragging = 0;
    CThumbGump* thumb = nullptr;
    struct LineButtons {
        uint32_t serial;
        CButtonGump* plus;
        CButtonGump* minus;
    };
    std::vector<LineButtons> lineButtons;
    int redraws = 0;

private:
    void ChangeLine(int sign);
    void PaintSignature();
    bool Live() const;
};
