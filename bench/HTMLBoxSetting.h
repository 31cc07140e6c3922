#pragma once
// What the benchmarks of the HTML box and of the mail lists built on it stand on: DejaVu Sans at
// 12 pixels in every Unicode font slot, a 640 x 480 screen, the box's nine-piece frame (3500 ..
// 3508, its centre in the given colour) and scroll art in memory, and a full-screen owner gump.
#include <cstdint>
#include <vector>

#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "render/UnicodeFont.h"
#include "tests/support/MemoryGumpArt.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"

namespace nvbench {

struct HTMLBoxSetting {
    std::vector<uint8_t> font;
    testsupport::MemoryGumpArt art;
    CGump* owner = nullptr;
    explicit HTMLBoxSetting(uint16_t frameCentre) {
        font = datagen::EncodeUnicodeFont(
            datagen::RenderUnicodeFont("/usr/share/fonts/truetype/dejavu", "DejaVuSans.ttf", 12));
        for (int f = 0; f < kUnicodeFontCount; ++f) UnicodeSetFontData(f, font.data(), int32_t(font.size()));
        UnicodeSetFont(0);
        screenWidth = 640;
        screenHeight = 480;
        CGumpManager::startup();
        const int sizes[9][2] = {{8, 8}, {16, 8}, {8, 8}, {8, 16}, {16, 16}, {8, 16}, {8, 8}, {16, 8}, {8, 8}};
        for (int i = 0; i < 9; ++i)
            art.Solid(3500 + i, sizes[i][0], sizes[i][1], i == 4 ? frameCentre : uint16_t(0x2108));
        for (int id : {250, 251, 252, 253, 256}) art.Solid(id, 16, 16, 0x4210);
        art.Solid(254, 14, 14, 0x5294);
        owner = new CGump(0, 0, nullptr, nullptr, 1, 640, 480);
        CGumpManager::AddGump(owner, nullptr);
    }
};

} // namespace nvbench
