#pragma once
#include <string>
#include <vector>

#include "gump/CGump.h"
#include "gump/ClickSequence.h"

class CButtonGump;
class CInputControlGump;
class CThumbGump;

// A framed list of up to 100 entries with a scroll track and arrows. With a target field a
// choice fills the field and closes the list; without one (the shard list) a choice goes to
// the shard screen. In shard-list mode three "Sort by:" buttons sit under it, and closing it
// without a choice takes the connection back to the main menu, with a choice on to
// "Connecting... ".
class CScrollChoiceGump : public CGump {
public:
    static constexpr int kMaxEntries = 100;
    static constexpr size_t kMaxEntryText = 79;

    struct Entry {
        int id = 0;
        std::string text;
        int hue = 0;  // 0: the default hue 902
    };

    // target: the field that receives the choice (or null); shardListMode: the sort buttons and
    // the shard screen's closing; wideEntries: the rows show entryWideTexts, which the owner fills.
    CScrollChoiceGump(CGump* owner, int frameArt, int x, int y, int width, int height, CGump* target,
                      int shardListMode, int wideEntries);
    // The older call with the three values as integers (target 0).
    CScrollChoiceGump(CGump* owner, int frameArt, int x, int y, int width, int height, int, int shardListMode,
                      int wideEntries)
        : CScrollChoiceGump(owner, frameArt, x, y, width, height, static_cast<CGump*>(nullptr), shardListMode,
                            wideEntries) {}
    ~CScrollChoiceGump() override;

    // Appends an entry (its text cut to 79 characters); an entry past the 100th is reported and
    // dropped.
    void AddEntry(int id, const char* text, int hue);
    // Empties the list and every wide text (the sort buttons refill it).
    void ClearEntries();
    // One UTF-16 row text with its top at y in the box x .. x + w, cut there with dots.
    static void WideText(BMP* bmp, int font, int hue, const uint16_t* text, int x, int y, int w);
    void Redraw();
    // The entry index at a point of the list (-1 outside the rows or past the entries).
    int IndexAt(int x, int y) const;
    // Chooses the entry at a point (nothing outside the rows).
    virtual void ChooseAt(int x, int y);
    void ScrollUp();
    void ScrollDown();
    void SortByTimeZone();
    void SortByLoad();
    void SortByPing();

    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseTick() override;
    // Only the normal cursor: the list is not moved by dragging.
    void OnDrag(int x, int y) override;
    // The thumb's place along its track gives the first entry shown.
    void OnThumbMove(int position, int range, CGump* thumb) override;
    bool HitTest(int x, int y) override;
    bool IsGameAreaRelative() const override { return true; }

    CGump* owner = nullptr;
    int frameArt = 0;
    std::string caption;
    int lastShownRow = 0;
    std::vector<Entry> entries;
    int redraws = 0;
    // The ids that carry the three sort markers (time zone, load, ping); -1 none.
    int sortMarkIds[3] = {-1, -1, -1};
    int hoverIndex = -1;
    // The single and double click scheme of the input fields (held past the double-click time,
    // the first click's tick, the state).
    ClickSequence click;
    int firstShown = 0;
    int buttonDown = 0;
    int pressTicks = 0;
    int pressX = 0, pressY = 0;
    ClipRect listRect{};  // inclusive bounds
    CGump* target = nullptr;
    int cancelled = 1;
    int font = 5;
    int shardListMode = 0;
    int closeOnRightClick = 1;
    int trackX = 0, trackTop = 0, trackBottom = 0;
    int wideEntries = 0;
    // The rows' UTF-16 texts, by entry index (used instead of the entries' texts with wideEntries).
    uint16_t entryWideTexts[kMaxEntries][kMaxEntryText + 1] = {};
    CButtonGump* upArrow = nullptr;
    CButtonGump* downArrow = nullptr;
    CThumbGump* thumb = nullptr;
    // The "Sort by:" label of the shard list (null otherwise).
    CInputControlGump* sortLabel = nullptr;
};
