#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The palette frame kinds of the movie format: kind 1 (a palette and an LZ-compressed 8-bit
// picture) and kind 2 (4x4 blocks copied from the previous picture or from a table in the frame).
class QmPaletteCodec {
public:
    struct Rgb {
        uint8_t r, g, b;
    };

    // Reads a key frame's size and palette (components scaled by `brightness` percent, at most
    // 255). False when the header does not fit the payload.
    bool KeyFrameHeader(const uint8_t* payload, size_t bytes, int brightness);
    // Decompresses the key frame's picture (after KeyFrameHeader). False leaves no picture, and
    // delta frames are refused until the next key frame succeeds.
    bool DecodeKeyFrame(const uint8_t* payload, size_t bytes);
    // Decodes a delta frame over the previous picture. False when there is no picture to build
    // on or the frame breaks its limits (the picture is then the previous one).
    bool DecodeDeltaFrame(const uint8_t* payload, size_t bytes);

    bool HasPicture() const { return hasPicture_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const uint8_t* Picture() const { return current_.data(); }
    const Rgb* Palette() const { return palette_; }

private:
    int width_ = 0, height_ = 0;
    bool hasPicture_ = false;
    std::vector<uint8_t> current_, previous_;
    std::vector<int> offsets_;
    std::vector<uint8_t> blocks_;
    Rgb palette_[256] = {};
};

// Decompresses the LZ stream of a key frame into `dest` (at most `capacity` bytes). Returns the
// uncompressed size from the header, or -1 when the stream breaks its limits (a back copy before
// the start, more output than the capacity, or a command past the end of the source). With
// `decompress` false only the header is read.
int LzDecompress(const uint8_t* src, size_t srcBytes, uint8_t* dest, size_t capacity, bool decompress);
