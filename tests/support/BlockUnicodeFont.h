#pragma once
// A Unicode font for layout tests: every printable ASCII unit is a 4 x 2 block at x offset 0,
// y offset 2 (advance 4 + 1 = 5, bold and italic add 1 each), the blank 3 wide, no
// anti-aliasing, 5-5-5 pixels; with cjk also U+4E00 .. U+4E1F, between which lines may
// break. The previous blank width is put back when it goes.
#include <cstdint>
#include <vector>

#include "core/CApp.h"
#include "render/UnicodeFont.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"

namespace testsupport {

// The font file's bytes.
inline std::vector<uint8_t> BlockFontBytes(bool cjk = false) {
    datagen::UnicodeGlyphs glyphs;
    for (int c = 33; c < 127; ++c) glyphs[uint16_t(c)] = datagen::UnicodeGlyph::FromArt(0, 2, {"####", "####"});
    if (cjk)
        for (int c = 0x4E00; c < 0x4E20; ++c) glyphs[uint16_t(c)] = datagen::UnicodeGlyph::FromArt(0, 2, {"####", "####"});
    return datagen::EncodeUnicodeFont(glyphs);
}

class BlockUnicodeFont {
public:
    explicit BlockUnicodeFont(bool cjk = false) {
        font_ = BlockFontBytes(cjk);
        UnicodeSetFontData(0, font_.data(), int32_t(font_.size()));
        UnicodeSetFont(0);
        savedSpace_ = UnicodeGetSpaceWidth();
        UnicodeSetSpaceWidth(3);
        UnicodeSetAntiAlias(0);
        CApp::use565 = 0;
    }
    ~BlockUnicodeFont() {
        UnicodeSetSpaceWidth(savedSpace_);
        UnicodeSetFontData(0, nullptr, 0);
    }
    BlockUnicodeFont(const BlockUnicodeFont&) = delete;
    BlockUnicodeFont& operator=(const BlockUnicodeFont&) = delete;

private:
    std::vector<uint8_t> font_;
    int savedSpace_ = 8;
};

}  // namespace testsupport
