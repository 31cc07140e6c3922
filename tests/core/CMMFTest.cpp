/*
 * Checks file mapping, read-only and writable, on real files written through the fixture. The
 * read-only class goes through open, ranged read, close and reopen. The writable one must give a
 * file its fixed size, leave longer content alone and shut out a second opener. Message boxes
 * collect in boxes, which tells a silent failure from a reported one.
 */
#include "DataFilesFixture.h"

#include <cstring>

namespace {

class CMMFTest : public DataFilesTest {};

TEST_F(CMMFTest, MapsAFileReadOnlyAndOpensAgainAfterClose) {
    writeFile("a.mul", "abcdef");
    CMMF m(path("a.mul").c_str());
    const uint8_t* base = m.Open();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(m.getSize(), 6);
    EXPECT_EQ(std::memcmp(base, "abcdef", 6), 0);
    char out[3];
    // Offset 3 plus 3 bytes ends exactly at size 6 and is allowed. Offset 4 would end at 7, so not
    // even the 2 bytes that exist are copied.
    EXPECT_EQ(m.Read(3, 3, out), 3);
    EXPECT_EQ(std::memcmp(out, "def", 3), 0);
    // A range past the view copies nothing.
    EXPECT_EQ(m.Read(4, 3, out), 0);
    EXPECT_EQ(m.Read(-1, 2, out), 0);
    EXPECT_EQ(m.Close(), 1);
    EXPECT_EQ(m.Close(), 0);
    EXPECT_EQ(m.getBase(), nullptr);
    ASSERT_NE(m.Open(), nullptr);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CMMFTest, FailuresShowTheirBoxAndReturnNull) {
    CMMF noName("");
    EXPECT_EQ(noName.Open(), nullptr);
    EXPECT_TRUE(boxes.empty());

    writeFile("empty.mul", "");
    CMMF empty(path("empty.mul").c_str());
    EXPECT_EQ(empty.Open(), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    // Only the start is compared, because the system's error text follows.
    EXPECT_EQ(boxes[0].rfind("MMF Error|Failed to create mapping for mmf " + path("empty.mul") + ": Error ", 0), 0u)
        << boxes[0];

    CMMF missing(path("missing.mul").c_str());
    EXPECT_EQ(missing.Open(), nullptr);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].rfind("MMF Error|Failed to open mmf " + path("missing.mul") + ": Error ", 0), 0u) << boxes[1];

    EXPECT_THROW(CMMF(nullptr), FatalReport);
}

TEST_F(CMMFTest, WritableMappingHasItsFixedSizeAndKeepsALongerTail) {
    {
        // The inner scope destroys the mapping before the file is examined.
        CMMF_Wr w(path("new.nv").c_str(), 1000);
        uint8_t* p = w.Open();
        ASSERT_NE(p, nullptr);
        std::memset(p, 'x', 1000);
    }
    EXPECT_EQ(std::filesystem::file_size(path("new.nv")), 1000u);

    writeFile("long.nv", std::string(100, 'A'));
    {
        CMMF_Wr w(path("long.nv").c_str(), 40);
        uint8_t* p = w.Open();
        ASSERT_NE(p, nullptr);
        std::memset(p, 'B', 40);
    }
    std::ifstream in(path("long.nv"), std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all, std::string(40, 'B') + std::string(60, 'A'));
}

TEST_F(CMMFTest, WritableMappingIsExclusive) {
    CMMF_Wr a(path("excl.nv").c_str(), 64);
    // a stays open, so b must fail on the same path.
    ASSERT_NE(a.Open(), nullptr);
    CMMF_Wr b(path("excl.nv").c_str(), 64);
    EXPECT_EQ(b.Open(), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("MMF Error|Failed to open mmf_wr ", 0), 0u);
}

} // namespace
