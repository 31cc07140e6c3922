// The layout text and lines of a server-described gump come from the server: any bytes must parse
// into a tree whose sizes, pages and entry texts stay within their bounds, and the reply built
// from it must fit one packet buffer and describe itself correctly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gump/GenericGumpLayout.h"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nvfuzz::QuietReportsOnce();
    if (size > 65536) return 0;
    // The input is the layout, then after a NUL byte the text lines, separated by NUL bytes.
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t nul = all.find('\0');
    const std::string layout = all.substr(0, nul);
    std::vector<std::u16string> lines;
    if (nul != std::string::npos) {
        std::u16string line;
        for (size_t i = nul + 1; i < all.size(); ++i) {
            if (all[i] == '\0') {
                lines.push_back(line);
                line.clear();
            } else {
                line.push_back(char16_t(static_cast<unsigned char>(all[i])) | char16_t(i % 7 == 0 ? 0x4E00 : 0));
            }
        }
        lines.push_back(line);
    }
    GenericGumpLayout::Measures m;
    m.gumpArtSize = [](int art, int* w, int* h) { *w = art % 300, *h = art % 211; };
    m.tileArtSize = [](int tile, int* w, int* h) { *w = 44, *h = tile % 120; };
    m.textSize = [](const std::u16string& t, int* w, int* h) { *w = int(t.size()) * 9, *h = 18; };
    GenericGumpLayout l;
    l.Parse(layout.c_str(), lines, m);
    if (int(l.storage.size()) > GenericGumpLayout::kMaxElements) std::abort();
    size_t seen = 0;
    GenericGumpLayout::ForEachPre(l.first, [&](GenericGumpElement* e) {
        ++seen;
        // within a screen of the origin, ending at the screen's edges
        constexpr int side = GenericGumpLayout::kMaxSize;
        if (e->width < 0 || e->height < 0 || e->x + e->width > side || e->y + e->height > side) std::abort();
        if (e->x < -side || e->x > side || e->y < -side || e->y > side) std::abort();
        if (e->text.size() > GenericGumpLayout::kMaxTextUnits) std::abort();
        if (e->page < 0 || e->page > GenericGumpLayout::kMaxPage) std::abort();
        if (e->type == GenericGumpElement::TextEntry && e->text.size() > GenericGumpLayout::kMaxEntryUnits) std::abort();
        if (e->type == GenericGumpElement::ResizePic && (long long)e->width * e->height > GenericGumpLayout::kMaxResizePixels)
            std::abort();
        e->state = 1;  // every switch set: the longest reply
    });
    if (seen != l.storage.size()) std::abort();
    const std::vector<uint8_t> reply = BuildGenericGumpResponse(1, 2, 3, l.first);
    if (reply.size() > kMaxReply || reply.size() < 23 || reply[0] != 0xB1) std::abort();
    if (((size_t(reply[1]) << 8) | reply[2]) != reply.size()) std::abort();
    return 0;
}
