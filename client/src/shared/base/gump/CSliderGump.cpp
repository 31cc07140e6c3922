#include "gump/CSliderGump.h"

#include <algorithm>

#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"

namespace {
constexpr int kTrackLeft = 213, kTrackMiddle = 214, kTrackRight = 215, kThumbArt = 216;
}

CSliderThumbGump::CSliderThumbGump(CSliderGump* s) : slider(s) {
    name = "slidergump";
    GetGumpArtSize(kThumbArt, &width, &height);
}

void CSliderThumbGump::DragTo(int pointerX) {
    if (!dragging || !slider) return;
    const int limit = std::max(0, slider->width - 5);
    const int nx = std::clamp(x + (pointerX - dragStartX), 0, limit);
    if (nx == x) return;
    x = nx;
    slider->OnSliderChanged(x);
}

CSliderGump::CSliderGump() {
    name = "slidergump";
    int lw = 0, lh = 0, mw = 0, mh = 0, rw = 0, rh = 0;
    GetGumpArtSize(kTrackLeft, &lw, &lh);
    GetGumpArtSize(kTrackMiddle, &mw, &mh);
    GetGumpArtSize(kTrackRight, &rw, &rh);
    width = lw + 3 * mw + rw;
    height = mh;
    thumb = new CSliderThumbGump(this);
    CGumpManager::AddGump(thumb, this, 0);
}

int32_t CSliderGump::ValueAt(int32_t thumbX, int32_t lo, int32_t hi) {
    return std::clamp(lo + thumbX * (hi - lo) / kThumbSpan, std::min(lo, hi), std::max(lo, hi));
}

int32_t CSliderGump::ThumbXFor(int32_t v, int32_t hi) { return hi != 0 ? v * kThumbSpan / hi : 0; }

void CSliderGump::OnSliderChanged(int32_t thumbX) {
    value = ValueAt(thumbX, minValue, maxValue);
    if (listener) listener->OnSliderChanged(sliderId);
}

void CSliderGump::SetValue(int32_t v) {
    value = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    MoveThumbToValue();
}

void CSliderGump::MoveThumbToValue() {
    if (thumb) thumb->x = ThumbXFor(value, maxValue);
}
