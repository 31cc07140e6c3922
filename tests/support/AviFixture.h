#pragma once
// A short AVI written by the ffmpeg command-line tool: 160x120 at 10 pictures a second, one
// second of red then one second of blue, and a 440 Hz tone at 22050 Hz for the two seconds.
#include <string>

namespace nvtest {

constexpr int kAviPictures = 20;
constexpr int kAviPictureMs = 100;
constexpr int kAviToneHz = 440;

// Writes it to `path`; false (with the tool's complaint on stderr) when the tool failed.
bool WriteTestAvi(const std::string& path);

} // namespace nvtest
