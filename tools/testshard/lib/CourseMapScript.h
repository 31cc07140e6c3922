#pragma once
#include <cstdint>

namespace testshard {

// The course map lying beside the player: a double click opens its window over the land around
// the start; the shard grants every edit request and keeps the pins the client sends.
constexpr uint32_t kCourseMapSerial = 0x40003010u;
constexpr uint16_t kCourseMapX = 1039, kCourseMapY = 1057;
// The world rectangle and image size its window shows.
// One image pixel a cell, so the outline has no gaps.
constexpr uint16_t kCourseX1 = 940, kCourseY1 = 960, kCourseX2 = 1140, kCourseY2 = 1160;
constexpr uint16_t kCourseWidth = 200, kCourseHeight = 200;

} // namespace testshard
