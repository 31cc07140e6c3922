/*
 * Paints a text once, at construction, walking down its paragraphs until the text or the box's
 * height runs out.
 */
#include "login/LoginTextBox.h"

#include "login/LoginPaint.h"
#include "render/FontManager.h"

namespace {
constexpr int kFont = 1;
constexpr int kHue = 1153;
}  // namespace

CLoginTextBox::CLoginTextBox(int px, int py, int w, int h, const std::string& t)
    : CGump(px, py, nullptr, nullptr, 1, w, h), text(t) {
    name = "login text box";
    BMP* bmp = loginpaint::MakeFrame(*this);
    if (!bmp) return;
    int tw = 0, lineHeight = 0, base = 0;
    FontManager::CalcInfo(kFont, "Aq", &tw, &lineHeight, &base);
    if (lineHeight <= 0) lineHeight = 14;
    int y = 0;
    size_t at = 0;
    while (at <= text.size() && y < h) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string paragraph = text.substr(at, end - at);
        if (!paragraph.empty()) {
            int pw = 0, ph = 0, pb = 0;
            // Measured at the same width as it is drawn, 2 pixels in on both sides, so that y
            // lands below the last wrapped line.
            FontManager::CalcInfoWrap(kFont, paragraph.c_str(), w - 4, &pw, &ph, &pb, 0);
            loginpaint::WrappedText(bmp, kFont, kHue, paragraph.c_str(), 2, y, w - 4);
            y += ph > 0 ? ph : lineHeight;
        } else {
            y += lineHeight;
        }
        // Steps over the line feed; after the last paragraph this exceeds the size and ends the
        // loop.
        at = end + 1;
    }
}
