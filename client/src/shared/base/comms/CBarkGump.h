#pragma once
#include <cstdint>
#include <string>

#include "gump/CGump.h"

class CObj;

// A text over the world: a speaker's speech over its head, the name label of a clicked object,
// or, with no speaker, a system message in the stack at the bottom left of the game view. One
// pre-rendered bitmap of the word-wrapped text, kept over its speaker, stacked with the
// speaker's other texts and deleted when its lifetime has run out. Every bark writes its text to
// the journal as it is made.
class CBarkGump : public CGump {
public:
    // Links itself into the speaker's chain (or the system-message stack when speaker is null),
    // places and renders itself and goes to the top of the top-level list. A contained item
    // whose container shows no window gives a bark that is not linked, forgets its speaker and
    // shows nothing (the journal line is written all the same); pass it to Shown, which deletes it.
    CBarkGump(CObj* speaker, const char* text, int hue, int font, CGump* attachedGump, int keep);
    ~CBarkGump() override;

    // A new bark that has nothing to stand over is deleted at once: null comes back for it,
    // else the bark itself.
    static CBarkGump* Shown(CBarkGump* bark);

    bool IsKept() const { return keep != 0; }
    // Re-anchors this bark over its speaker after the speaker or the view moved.
    void FollowSpeaker();
    // Stacks the chain holding this bark and drops its oldest barks while it is taller than
    // the view (never this bark).
    void RestackChain();
    // The speaker exists and is a mobile or a corpse.
    bool IsFromMobileOrCorpse() const;
    // Whether the lifetime ran out at tick now (unsigned millisecond arithmetic).
    bool Expired(uint32_t now) const { return now - createdTick > uint32_t(lifetime); }

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int, int) override {}
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    void OnDrag(int, int) override {}
    void OnMouseTick() override;
    void OnThumbMove(int, int, CGump*) override {}
    void OnThumbRelease(int, int, CGump*) override {}
    void Resize(int, int, int) override {}
    bool IsGameAreaRelative() const override;
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return false; }
    bool IsBarkGump() const override { return true; }
    // Draws the text again into the existing bitmap in another hue.
    virtual void RedrawInHue(int hue);
    // The click that no second press followed: a pending target answered with the speaker, and
    // a manual translation asked for.
    void SingleClick();
    // The text as the translation link takes it.
    virtual std::u16string TextToTranslate() const;

    uint32_t createdTick = 0;
    int32_t lifetime = 0;
    int32_t anchorX = 0, anchorY = 0;
    int32_t wantedX = 0, wantedY = 0;
    int32_t keep = 0;
    CBarkGump* older = nullptr; // toward the oldest text
    CBarkGump* newer = nullptr; // toward the newest
    // The speaker goes while the windows are torn down: the text stays until the gump manager
    // deletes it, pointing at nobody and out of every chain.
    void ForgetSpeaker() {
        speaker = nullptr;
        older = newer = nullptr;
        discarded = true;
    }
    CGump* attachedGump = nullptr;
    CObj* speaker = nullptr;
    int32_t dragging = 0;
    int32_t buttonDown = 0;
    uint32_t firstClickTick = 0;
    int32_t clickState = 0;
    std::string text; // 8-bit (the Unicode bark keeps a narrowed copy here for the saved texts)
    uint16_t hue = 0;
    uint16_t font = 0;
    char languageCode[4] = "enu";

    // How many barks exist (tests and the benchmark check that nothing leaks).
    static inline int liveCount = 0;

protected:
    // For the Unicode bark: links, anchors and journals nothing yet; Finish does the rest.
    struct Deferred {};
    CBarkGump(Deferred, CObj* speaker, const char* narrowText, int hue, int font, CGump* attachedGump, int keep);
    // Links into the chain and computes the anchor; the wrap width for the text.
    int LinkAndAnchor();
    // Places, pushes the older barks up, restacks, sets the lifetime and joins the list.
    void Settle(int measuredWidth, int measuredHeight);
    // The bitmap of width x height cleared to 0.
    BMP* AllocateBitmap();
    // The bottom limit (view or screen) of this bark.
    int BottomLimit() const;
    int RightLimit() const;
    // The speaker's anchor point now (view coordinates); false when there is none.
    bool SpeakerAnchor(int* x, int* y, bool withFigureOffset) const;
    // Where a new bark stands: its anchor, except that the name label of a thing that is no
    // mobile or corpse stands at the last press in the world view (where it was clicked).
    void PlacementPoint(int* x, int* y) const;
    bool isLabel = false;
    bool discarded = false;

private:
    void Render();
};

// Set while several barks are deleted at once, so that each destructor does not re-place the
// chain it leaves.
extern int objMemBusy;

// Outlines text pixels: every zero neighbour (of eight) of a pixel that is neither 0 nor key
// becomes key; border pixels are only read. Bitmaps under 3 rows are left alone.
void OutlineTextPixels(uint16_t* pixels, int width, int height, uint16_t key);
// True when a bark drawn after this one (above it in the top-level list) overlaps it.
bool IsCovered(const CBarkGump* bark);
