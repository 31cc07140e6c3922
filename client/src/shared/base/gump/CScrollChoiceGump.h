#pragma once
#include <string>
#include <vector>

#include "gump/CGump.h"

// A scrolling choice list of up to 100 entries (least form: it keeps the entries, the caption
// and the last shown row, and counts its repaints; drawing comes with the gump framework).
class CScrollChoiceGump : public CGump {
public:
    static constexpr int kMaxEntries = 100;
    static constexpr size_t kMaxEntryText = 80;

    struct Entry {
        int id = 0;
        std::string text;
        int hue = 0;
    };

    CScrollChoiceGump(CGump* owner, int frameArt, int x, int y, int width, int height, int value1, int value2,
                      int value3);
    // Appends an entry (its text cut to 80 characters); an entry past the 100th is reported and
    // dropped.
    void AddEntry(int id, const char* text, int hue);
    // Empties the list (the sort buttons refill it).
    void ClearEntries() { entries.clear(); }
    void Redraw();

    CGump* owner = nullptr;
    int frameArt = 0;
    int values[3] = {};
    std::string caption;
    int lastShownRow = 0;
    std::vector<Entry> entries;
    int redraws = 0;
    // The ids that carry the three sort markers (time zone, load, ping); -1 none.
    int sortMarkIds[3] = {-1, -1, -1};
};
