/*
 * Links a thumb's pixel position with a slider's value, in both directions. A drag moves the
 * thumb, which hands its new x to the slider; the slider turns it into a value and tells its
 * listener. SetValue goes the other way, from value to thumb, and tells nobody, so a listener may
 * call it while handling a report.
 */
#include "gump/CSliderGump.h"

#include <algorithm>

#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"

namespace {
constexpr int kTrackLeft = 213, kTrackMiddle = 214, kTrackRight = 215, kThumbArt = 216;

// A gump-owned single frame: the bitmap of w x h pixels, or none when the size is empty.
void MakeFrame(CGump& g, GumpFrame& frame, int w, int h) {
    g.width = w;
    g.height = h;
    g.pitch = w;
    g.numFrames = 1;
    // The frame is a member of the derived gump and is destroyed before the CGump part, so
    // FreeFrame must clear this pointer in the derived destructor.
    g.frames = &frame;
    frame.pBMP = (w > 0 && h > 0) ? CreateBMP(w, h) : nullptr;
}

void FreeFrame(CGump& g, GumpFrame& frame) {
    FreeBMP(frame.pBMP);
    frame.pBMP = nullptr;
    g.frames = nullptr;
    g.numFrames = 0;
}

void Paint(BMP* bmp, int art, int x) {
    if (bmp) DrawGumpArt(SpanCopy, art, x, 0, bmp->pixels(), bmp->width, bmp->height);
}
}  // namespace

CSliderThumbGump::CSliderThumbGump(CSliderGump* s) : slider(s) {
    name = "slidergump";
    MakeFrame(*this, frame, GumpArtWidth(kThumbArt), GumpArtHeight(kThumbArt));
    Redraw();
}

CSliderThumbGump::~CSliderThumbGump() { FreeFrame(*this, frame); }

void CSliderThumbGump::Redraw() {
    Paint(frame.pBMP, kThumbArt, 0);
    if (parent) DirtyRect(ScreenRect());
}

void CSliderThumbGump::MoveToX(int nx) {
    if (nx == x) return;
    // The old rectangle is taken before x changes; joined with the new one, it erases the thumb
    // from its former place.
    ClipRect dirty = ScreenRect();
    x = nx;
    if (parent) {
        UnionRect(&dirty, ScreenRect());
        DirtyRect(dirty);
    }
}

void CSliderThumbGump::DragTo(int pointerX) {
    if (!dragging || !slider) return;
    const int limit = std::max(0, slider->width - 5);
    // The pointer is counted from the thumb's own left edge, so dragStartX stays as it was while
    // the thumb follows: a thumb at 30, pressed at 4 with the pointer now at 9, moves to 35.
    const int nx = std::clamp(x + (pointerX - dragStartX), 0, limit);
    if (nx == x) return;
    MoveToX(nx);
    slider->OnSliderChanged(x);
}

void CSliderThumbGump::OnLButtonDown(int px, int) {
    dragging = 1;
    dragStartX = px;
    MouseManager::SetCapture(this);
}

void CSliderThumbGump::OnDrag(int px, int) { DragTo(px); }

void CSliderThumbGump::OnLButtonUp(int, int) {
    dragging = 0;
    MouseManager::SetCapture(nullptr);
    Redraw();
}

CSliderGump::CSliderGump() {
    name = "slidergump";
    const int lw = GumpArtWidth(kTrackLeft), mw = GumpArtWidth(kTrackMiddle);
    MakeFrame(*this, trackFrame, lw + 3 * mw + GumpArtWidth(kTrackRight), GumpArtHeight(kTrackMiddle));
    Paint(trackFrame.pBMP, kTrackLeft, 0);
    for (int i = 0; i < 3; ++i) Paint(trackFrame.pBMP, kTrackMiddle, lw + i * mw);
    Paint(trackFrame.pBMP, kTrackRight, lw + 3 * mw);
    thumb = new CSliderThumbGump(this);
    CGumpManager::AddGump(thumb, this, 0);
}

CSliderGump::~CSliderGump() {
    // The thumb goes first: it reports to this slider.
    delete thumb;
    thumb = nullptr;
    FreeFrame(*this, trackFrame);
}

bool CSliderGump::HitTest(int px, int py) { return visible && CGump::HitTest(px, py); }

void CSliderGump::OnLButtonDown(int, int) { MouseManager::SetCapture(nullptr); }

void CSliderGump::OnLButtonUp(int, int) { MouseManager::SetCapture(nullptr); }

int32_t CSliderGump::ValueAt(int32_t thumbX, int32_t lo, int32_t hi) {
    // Multiplies before dividing to keep precision: x 48 in a range of 10 to 100 gives 10 + 48 *
    // 90 / 96 = 55. The clamp holds positions past 96 at the end of the range, and min and max
    // keep its bounds in order if the range is reversed.
    return std::clamp(lo + thumbX * (hi - lo) / kThumbSpan, std::min(lo, hi), std::max(lo, hi));
}

// A value of 50 with a maximum of 100 gives x 48. A maximum of 0 would divide by zero, so the
// thumb goes to 0.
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
    if (thumb) thumb->MoveToX(ThumbXFor(value, maxValue));
}
