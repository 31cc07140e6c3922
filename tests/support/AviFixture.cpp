#include "support/AviFixture.h"

#include <cstdlib>

namespace nvtest {

bool WriteTestAvi(const std::string& path) {
    // The path is the test's own temporary file, quoted for the shell.
    const std::string cmd =
        "ffmpeg -nostdin -v error -y"
        " -f lavfi -i color=c=red:s=160x120:r=10:d=1"
        " -f lavfi -i color=c=blue:s=160x120:r=10:d=1"
        " -f lavfi -i sine=frequency=440:sample_rate=22050:duration=2"
        " -filter_complex '[0:v][1:v]concat=n=2:v=1:a=0[v]' -map '[v]' -map 2:a"
        " -c:v mjpeg -q:v 2 -c:a pcm_s16le -f avi '" + path + "'";
    return std::system(cmd.c_str()) == 0;
}

} // namespace nvtest
