// Movie frames come from a file: whatever their headers, counts, codes and offsets say, the
// palette and DCT decoders read only inside the payload and write only inside the surface. The
// input is a series of frames, each a kind byte, a 16-bit length and the payload.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "media/movie/QmAdpcm.h"
#include "media/movie/QmColorTables.h"
#include "media/movie/QmDctCodec.h"
#include "media/movie/QmPaletteCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nvfuzz::QuietReportsOnce();
    static QmColorTables tables = [] {
        QmColorTables t;
        t.Build(QmPixelFormat::Rgb565(), 100);
        return t;
    }();
    QmPaletteCodec palette;
    // A small surface keeps each input fast; the frame headers' own sizes are honoured up to it.
    constexpr int kW = 64, kH = 48;
    std::vector<uint16_t> px(kW * kH * 2), prev(kW * kH * 2);
    size_t at = 0;
    while (at + 3 <= size) {
        const int kind = data[at] & 7;
        const bool doubled = (data[at] & 8) != 0;
        size_t len = data[at + 1] | (data[at + 2] << 8);
        at += 3;
        if (len > size - at) len = size - at;
        // The payload in a buffer of its own size, so reads past it are caught.
        std::vector<uint8_t> payload(data + at, data + at + len);
        at += len;
        switch (kind) {
            case 1:
                if (palette.KeyFrameHeader(payload.data(), payload.size(), 100)) palette.DecodeKeyFrame(payload.data(), payload.size());
                break;
            case 2: palette.DecodeDeltaFrame(payload.data(), payload.size()); break;
            case 3:
            case 4: {
                if (payload.size() < 8) break;
                QmDctTarget t;
                t.pixels = px.data();
                t.previous = prev.data();
                t.width = std::min<int>(kW, (payload[0] | (payload[1] << 8)) & ~15);
                t.height = std::min<int>(kH, (payload[2] | (payload[3] << 8)) & ~15);
                t.doubled = doubled;
                t.pitch = kW * (doubled ? 2 : 1);
                int q[64];
                if (kind == 3) {
                    QmBuildKind3Table(payload[4], q);
                    QmDecodeKind3Frame(tables, q, payload.data() + 8, payload.size() - 8, t);
                } else {
                    QmBuildKind4Table(payload[4], q);
                    QmDecodeKind4Frame(tables, q, payload[7], payload.data(), payload.size(), t);
                }
                break;
            }
            case 5: {
                // Audio units: XA mono, XA stereo and IMA over the same bytes.
                std::vector<int16_t> out(payload.size() * 8 + 64);
                int16_t* o = out.data();
                int pos = 0, a = 0, b = 0, c = 0, d = 0;
                XaDecodeMono(static_cast<int>(payload.size() / 15 * 28), &pos, &a, &b, payload.data(), payload.size(), &o);
                o = out.data();
                pos = 0;
                XaDecodeStereo(static_cast<int>(payload.size() / 30 * 28), &pos, &a, &b, &c, &d, payload.data(), payload.size(), &o);
                uint32_t pr = 0, st = 0;
                if (payload.size() * 2 <= out.size()) ImaDecodeStereo(payload.data(), out.data(), payload.size(), &pr, &st);
                break;
            }
            case 6: {
                std::vector<uint8_t> dest(4096);
                LzDecompress(payload.data(), payload.size(), dest.data(), dest.size(), true);
                break;
            }
            default: break;
        }
    }
    return 0;
}
