#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace datagen {

// One frame of an animation entry: bounds, and runs relative to the anchor point.
struct AnimRunSpec {
    int row = 0;    // -512..511, negative above the anchor
    int column = 0; // -512..511
    std::vector<uint8_t> pixels; // palette indexes, at most 4095
};
struct AnimFrameSpec {
    bool absent = false; // written with frame offset 0
    int16_t centreX = 0, centreY = 0;
    uint16_t width = 0, height = 0;
    std::vector<AnimRunSpec> runs; // written in the order given (keep rows non-decreasing)
    bool noEndMarker = false;      // for fixtures of damaged frames
};

// An anim.mul entry: palette (256 colours, 5-5-5), u32 frame count, the frame offsets counted
// from byte 512, then each frame's header and runs ended by 0x7FFF7FFF.
std::vector<uint8_t> EncodeAnimEntry(const std::vector<uint16_t>& palette, const std::vector<AnimFrameSpec>& frames);

// A frame rasterised from a shape: pixel(x, y) over a width x height box (y from the top)
// gives a palette index, 0 = not covered. centreX/centreY place the anchor as in the file.
AnimFrameSpec ShapeFrame(int width, int height, int centreX, int centreY,
                         const std::function<int(int x, int y)>& pixel);

// Entry number of a body or equipment animation id, group and stored direction 0..4.
int AnimEntryNumber(int animId, int group, int storedDirection);

// animdata.mul: 2048 blocks of a 4-byte header and 8 records of 68 bytes.
struct AnimDataRecord {
    int8_t frame[64] = {};
    uint8_t currentFrame = 0, frameCount = 0, interval = 0, startDelay = 0;
};
std::vector<uint8_t> EncodeAnimData(const std::vector<std::pair<int, AnimDataRecord>>& records);

// The synthetic figures: a human body (400), a creature (1), an animal (200), two garments and
// a lantern carried in the hand, drawn as simple shapes; and animdata.mul.
bool WriteAnimFiles(const std::string& dir);

} // namespace datagen
