// The course window's picture: the land outline of mzezudap.rle shaded into the map image over
// the frame, the frame showing wherever the file has no land or there is no usable file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/DataFilesFixture.h"
#include "gump/CGumpManager.h"
#include "render/HueManager.h"
#include "support/MemoryGumpArt.h"
#include "windows/CCourseGump.h"

namespace {

constexpr uint16_t kFrame = 0x0421;  // every piece of the frame
constexpr uint16_t kLand = 0x0C63;   // colour 0 of hue 349: land covered once (the most)

std::string U32(int32_t v) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

class CourseGumpTest : public DataFilesTest {
protected:
    void SetUp() override {
        DataFilesTest::SetUp();
        writeSettings(false);
        for (int id = 5170; id <= 5178; ++id) art.Solid(id, 4, 4, kFrame);
        std::memcpy(&savedHue, &HueManager::hueTable[348], sizeof savedHue);
        for (int i = 0; i < 32; ++i) HueManager::hueTable[348].colors[i] = uint16_t(kLand + i);
    }
    void TearDown() override {
        std::memcpy(&HueManager::hueTable[348], &savedHue, sizeof savedHue);
        DataFilesTest::TearDown();
    }
    testsupport::MemoryGumpArt art;
    HueEntry savedHue{};
};

TEST_F(CourseGumpTest, LandRowsLieOverTheFrameInsideTheMapImage) {
    // An 8 x 4 outline over the whole world, so that file cells and image pixels match one to one.
    const std::string header = U32(8) + U32(4);
    // Runs: bit 7 set is n land cells, clear is n cells of water.
    const std::string runs = std::string("\x83\x05\x02\x82\x04\x08\x88", 7);
    struct Case {
        const char* what;
        bool withFile;
        std::string file;
        const char* rows[4];  // 'L' land, '.' the frame
    };
    const Case cases[] = {
        {"land from the file", true, header + runs, {"LLL.....", "..LL....", "........", "LLLLLLLL"}},
        {"no file", false, "", {"........", "........", "........", "........"}},
        {"a file that is not a map", true, U32(0) + U32(4) + runs, {"........", "........", "........", "........"}},
        {"a file cut after row one", true, header + runs.substr(0, 3), {"LLL.....", "........", "........", "........"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir / "hd" / "mzezudap.rle");
        if (c.withFile) writeFile("hd/mzezudap.rle", c.file);
        FileManager::startup();
        auto* course = new CCourseGump(0, 0, 5021, nullptr, 0, 0, 5120, 4096, 8, 4);
        CGumpManager::AddGump(course, nullptr, 0);
        const BMP* b = course->frames[0].pBMP;
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->width, 8 + 44);
        ASSERT_EQ(b->height, 4 + 61);
        // One pixel around the image as well: the frame.
        for (int j = -1; j <= 4; ++j)
            for (int i = -1; i <= 8; ++i) {
                const bool land = j >= 0 && j < 4 && i >= 0 && i < 8 && c.rows[j][i] == 'L';
                EXPECT_EQ(b->pixels()[size_t(CCourseGump::kPinDY + j) * b->width + CCourseGump::kPinDX + i],
                          land ? kLand : kFrame)
                    << "image pixel " << i << ", " << j;
            }
        delete course;
        FileManager::shutdown();
    }
}

}  // namespace
