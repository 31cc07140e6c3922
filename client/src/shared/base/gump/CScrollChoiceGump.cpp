#include "gump/CScrollChoiceGump.h"

#include "core/NVReport.h"

CScrollChoiceGump::CScrollChoiceGump(CGump* o, int art, int px, int py, int w, int h, int v1, int v2, int v3)
    : owner(o), frameArt(art), values{v1, v2, v3} {
    name = "scroll choice gump";
    x = px;
    y = py;
    width = w;
    height = h;
}

void CScrollChoiceGump::AddEntry(int id, const char* text, int hue) {
    if (int(entries.size()) >= kMaxEntries) {
        NVReport::warning("CScrollChoiceGump::AddEntry: the list holds %d entries; entry %d dropped.\n", kMaxEntries,
                          id);
        return;
    }
    Entry e;
    e.id = id;
    e.text = text ? std::string(text).substr(0, kMaxEntryText) : std::string();
    e.hue = hue;
    entries.push_back(std::move(e));
}

void CScrollChoiceGump::Redraw() { ++redraws; }
