#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class CButtonGump;
class CGump;
class CThumbGump;
struct BMP;

// What the parchment-scroll windows share (the journal, a character's profile, a board's
// message): the scroll's art, its standard controls, and how they follow a change of size.
namespace scrollwindow {

constexpr int kScrollArt = 2080;  // the top roll; 2081 and 2082 the sheet; 2083 the bottom roll
constexpr int kUpArt = 2084, kDownArt = 2085, kThumbArt = 2088, kRuleArt = 2091;
constexpr int kMinimizeArt = 2093, kResizeArt = 2094;

// The height of the resize button on the bottom roll: the controls stand above it.
int ResizeHeight();
// The scroll's top under the minimise button on the top roll.
int TopUnderMinimize();
// Clears the bitmap and paints the stretched scroll, its top roll at topY and its bottom roll
// the resize button's height above the bottom.
void PaintScroll(BMP* bitmap, int topY);

// The painted scroll of one window, kept so that a redraw copies it rather than decoding the
// art again; painted anew when the bitmap's size, the top or the pixel format changes. Windows
// of the same size share the last scroll painted while its art is the one served.
struct ScrollLayer {
    std::shared_ptr<const std::vector<uint16_t>> pixels;
    int width = 0, height = 0, topY = 0, use565 = -1;
};
// PaintScroll through the window's kept layer.
void PaintScroll(BMP* bitmap, int topY, ScrollLayer& layer);
// The layer's rows top to bottom (exclusive) copied back into the bitmap; false, and nothing
// copied, when the layer is not the one PaintScroll would use.
bool RestoreScrollRows(BMP* bitmap, int topY, const ScrollLayer& layer, int top, int bottom);

// The window's picture (frame 0, its width x height) and its minimised form (frame 1, the art).
void MakeFrames(CGump& window, int minimizedArt);
// The minimised window shows its small picture and none of its controls.
void ShowForm(CGump& window);

// The standard controls of a window of the height: the thumb on the right track, the minimise
// button on the top roll and the height-resize button on the bottom roll.
CThumbGump* NewThumb(int windowHeight);
CButtonGump* NewMinimizeButton();
CButtonGump* NewResizeButton(int windowHeight);

// The children follow a change of size: the thumb's track moves with the right edge and
// stretches with the height; the corner child moves with both; any other child in the right
// or the lower half moves with that edge.
void FollowResize(CGump& window, CThumbGump* thumb, CGump* corner, int newWidth, int newHeight);

}  // namespace scrollwindow
