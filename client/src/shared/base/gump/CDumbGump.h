#pragma once
#include <cstdint>

#include "gump/CGump.h"

// A picture that ignores the mouse: one width x height frame of 16-bit pixels, filled from the
// given pixels and then from a gump art image (every pixel copied) when the art id is not -1.
class CDumbGump : public CGump {
public:
    CDumbGump(int x, int y, CGump* ignored, int width, int height, int worldArtId, const uint16_t* pixels,
              int gumpArtId);
    ~CDumbGump() override;

    // The world art image (drawWorldArt), or the bitmap with 0 transparent, three quarters
    // opaque when translucent.
    void Draw(const ClipRect& dirty) override;
    // The picture never takes the mouse.
    bool HitTest(int, int) override { return false; }
    bool IsClosedByCloseAll() const override { return false; }
    // The picture is drawn skipping pixels of value 0.
    bool UsesColorKey() const override { return true; }

    // Frame 0's bitmap (null when it could not be made).
    BMP* Bitmap() const { return frames ? frames->pBMP : nullptr; }

    int32_t drawWorldArt = 0;
    int32_t translucent = 0;
    int32_t worldArtId = 0;
};
