#pragma once
// The three Unicode fonts for tests of windows that draw their texts in several styles (a large
// title, a wrapped message): every printable ASCII unit a 4 x 2 block, as BlockUnicodeFont's.
#include <cstdint>
#include <vector>

#include "render/UnicodeFont.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"

namespace testsupport {

class AllUnicodeFonts {
public:
    AllUnicodeFonts() {
        datagen::UnicodeGlyphs glyphs;
        for (int c = 33; c < 127; ++c) glyphs[uint16_t(c)] = datagen::UnicodeGlyph::FromArt(0, 2, {"####", "####"});
        font_ = datagen::EncodeUnicodeFont(glyphs);
        for (int f = 0; f < kUnicodeFontCount; ++f) UnicodeSetFontData(f, font_.data(), int32_t(font_.size()));
    }
    ~AllUnicodeFonts() {
        for (int f = 0; f < kUnicodeFontCount; ++f) UnicodeSetFontData(f, nullptr, 0);
    }
    AllUnicodeFonts(const AllUnicodeFonts&) = delete;
    AllUnicodeFonts& operator=(const AllUnicodeFonts&) = delete;

private:
    std::vector<uint8_t> font_;
};

}  // namespace testsupport
