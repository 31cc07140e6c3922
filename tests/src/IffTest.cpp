/*
 * Checks the IFF reader by building small images in memory with datagen::IffWriter and walking
 * them with Iff. A walk enters a FORM, enters a chunk, reads, then exits both in reverse order,
 * and the reader's position, remaining count and path follow each step. Reads are bounded by the
 * chunk that was entered, not by the image. Structural faults surface as FatalReport exceptions,
 * after which the tests compare the newest entry of boxes with the expected message.
 */
#include "core/DataFilesFixture.h"

#include "Iff.h"
#include "tools/datagen/lib/IffWriter.h"

#include <cstring>

namespace {

// Indexes four characters without checking the length, so shorter names are written with trailing
// blanks, as in "ODD ".
constexpr IffTag T(const char* s) { return MakeIffTag(s[0], s[1], s[2], s[3]); }

class IffTest : public DataFilesTest {};

TEST_F(IffTest, OddChunkIsFollowedByItsPadByte) {
    datagen::IffWriter w;
    w.beginForm("TEST");
    w.chunk("ODD ", {1, 2, 3, 4, 5});
    w.chunk("NEXT", {9, 9});
    w.endForm();
    const auto& img = w.bytes();
    // FORM size: type 4 + (8 + 5 + pad 1) + (8 + 2) = 28
    ASSERT_EQ(img.size(), 36u);
    // Sizes are stored big-endian in bytes 4 to 7, so byte 7 holds the whole value while it stays
    // below 256. The size leaves out the 8 header bytes: 28 + 8 = 36.
    EXPECT_EQ(img[7], 28);

    Iff r(img.data(), img.size());
    ASSERT_TRUE(r.enterForm(T("TEST")));
    // Taken after enterForm, so it points at the first chunk's header. Leaving that chunk must
    // move 8 header + 5 data + 1 pad = 14 bytes, or the next tag would be read one byte early.
    const uint8_t* chunkStart = r.getCurrentPointer();
    ASSERT_TRUE(r.enterChunk(T("ODD ")));
    // The pad byte is not part of the chunk's data and is not counted here.
    EXPECT_EQ(r.charsLeft(), 5u);
    // With 0 as second argument the five unread bytes are skipped silently; with 1, unread data is
    // a fatal report.
    ASSERT_TRUE(r.exitChunk(T("ODD "), 0));
    EXPECT_EQ(r.getCurrentPointer() - chunkStart, 14);
    EXPECT_TRUE(r.isChunk(T("NEXT")));
    ASSERT_TRUE(r.enterChunk(T("NEXT")));
    ASSERT_TRUE(r.exitChunk(T("NEXT"), 0));
    EXPECT_TRUE(r.atEndOfForm());
    ASSERT_TRUE(r.exitForm(T("TEST")));
    EXPECT_EQ(r.getCurrentPointer(), img.data() + img.size());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(IffTest, IntegersAndStrings) {
    datagen::IffWriter w;
    w.beginForm("DATA");
    w.beginChunk("INFO");
    // The same four bytes twice, to be read once in each byte order: argument 0 takes the lowest
    // byte first, argument 1 the highest first.
    w.putBytes({0x01, 0x02, 0x03, 0x04, 0x01, 0x02, 0x03, 0x04});
    w.putString("enu");
    w.endChunk();
    w.endForm();
    Iff r(w.bytes().data(), w.bytes().size());
    r.enterForm(T("DATA"));
    r.enterChunk(T("INFO"));
    EXPECT_EQ(r.readInt32(0), 0x04030201);
    EXPECT_EQ(r.readInt32(1), 0x01020304);
    char s[8];
    EXPECT_TRUE(r.readString(s, sizeof s));
    EXPECT_STREQ(s, "enu");
    // Passing 1 demands that everything was read: 4 + 4 + 4 bytes, the last four being "enu" with
    // its terminator.
    EXPECT_TRUE(r.exitChunk(T("INFO"), 1));
}

TEST_F(IffTest, FormAndChunkTests) {
    datagen::IffWriter w;
    w.beginForm("DATA");
    // A FORM whose type is also "FORM" separates the two questions: isChunk compares the header
    // tag, isForm the type that follows the size.
    w.beginForm("FORM");
    w.endForm();
    w.endForm();
    Iff r(w.bytes().data(), w.bytes().size());
    EXPECT_TRUE(r.isChunk(TAG_FORM));
    EXPECT_FALSE(r.isForm(TAG_FORM)); // its type is DATA
    EXPECT_TRUE(r.isForm(0));
    EXPECT_TRUE(r.isForm(T("DATA")));
    // Tag 0 matches any type in isForm, but isChunk(0) does not accept a FORM header as a chunk.
    EXPECT_FALSE(r.isChunk(0));
    r.enterForm(0);
    EXPECT_TRUE(r.isForm(TAG_FORM));
}

TEST_F(IffTest, ThreeOfFourBytesReadLeavesExtraData) {
    datagen::IffWriter w;
    w.beginForm("DATA");
    w.beginChunk("STR ");
    w.putString("ab"); // 3 bytes
    w.putU8('Z');      // a fourth byte
    w.endChunk();
    w.endForm();
    Iff r(w.bytes().data(), w.bytes().size());
    r.setFileName("x.iff");
    r.enterForm(T("DATA"));
    r.enterChunk(T("STR "));
    char s[4];
    ASSERT_TRUE(r.readString(s, sizeof s));
    // readString advances by the text and its terminator only, 3 of the 4 bytes, without rounding
    // up to a multiple of four.
    EXPECT_EQ(r.charsLeft(), 1u);
    EXPECT_THROW(r.exitChunk(T("STR "), 1), FatalReport);
    // The image ends right after 'Z', so the missing three characters of the tag are shown as
    // blanks. The blank before the colon belongs to the chunk's name "STR ".
    EXPECT_EQ(boxes.back(), "NVReport::fatal: |File:x.iff, Path:/DATA/STR : extra data in CHUNK Tag at current position "
                            "= 'Z   '. bool Iff::exitChunk (IffTag tag)\n");
}

TEST_F(IffTest, ErrorLineNamesTheNestedPathAndTheCurrentTag) {
    datagen::IffWriter w;
    w.beginForm("DATA");
    w.beginForm("LANG");
    w.beginForm("WIN3");
    w.chunk("INFO", {0, 0, 0, 0});
    w.endForm();
    w.endForm();
    w.endForm();
    Iff r(w.bytes().data(), w.bytes().size());
    r.setFileName("langcode.iff");
    ASSERT_TRUE(r.enterForm(T("DATA")));
    ASSERT_TRUE(r.enterForm(T("LANG")));
    ASSERT_TRUE(r.enterForm(T("WIN3")));
    // The refused chunk does not become part of the path: the report still ends at WIN3, and the
    // reader stays in front of 'INFO'.
    EXPECT_THROW(r.enterChunk(T("CODE")), FatalReport);
    EXPECT_EQ(boxes.back(), "NVReport::fatal: |File:langcode.iff, Path:/DATA/LANG/WIN3: Cannot enter CHUNK 'CODE' Tag at "
                            "current position = 'INFO'. bool Iff::enterChunk (IffTag tag)\n");

    seen.clear();
    // With false as last argument the report is a warning, so this call returns instead of
    // throwing.
    r.reportError("LanguageManager::loadLanguageCodes:", "Ignoring Unexpected FORM or CHUNK.", false);
    ASSERT_EQ(texts(NVREPORT_WARNING).size(), 1u);
    EXPECT_EQ(texts(NVREPORT_WARNING)[0], "File:langcode.iff, Path:/DATA/LANG/WIN3: Ignoring Unexpected FORM or CHUNK. Tag "
                                          "at current position = 'INFO'. LanguageManager::loadLanguageCodes:\n");
}

TEST_F(IffTest, DeepNestingGrowsTheStackAndReportsEveryName) {
    datagen::IffWriter w;
    // 65 levels are one more than 64 entries can hold, and the capacity is then expected to be
    // 128.
    for (int i = 0; i < 65; ++i) w.beginForm("NEST");
    for (int i = 0; i < 65; ++i) w.endForm();
    Iff r(w.bytes().data(), w.bytes().size());
    for (int i = 0; i < 65; ++i) ASSERT_TRUE(r.enterForm(T("NEST")));
    EXPECT_EQ(r.getStackCapacity(), 128);
    EXPECT_EQ(r.getDepth(), 65);
    // The innermost FORM is empty, so the read must fail, which is a simple way to get the whole
    // path into a report.
    EXPECT_THROW(r.readInt32(0), FatalReport);
    std::string path;
    for (int i = 0; i < 65; ++i) path += "/NEST";
    EXPECT_NE(boxes.back().find("Path:" + path + ": At end of CHUNK. Not enough data ?"), std::string::npos);
}

TEST_F(IffTest, StructuralErrorsAtDepthZero) {
    // Size 4 covers just the type, so this is a complete FORM without contents.
    uint8_t img[12] = {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'D', 'A', 'T', 'A'};
    Iff r(img, sizeof img);
    EXPECT_THROW(r.exitChunk(T("ABCD"), 0), FatalReport);
    EXPECT_NE(boxes.back().find("depth <= 0. Cannot exit CHUNK 'ABCD'"), std::string::npos);
    EXPECT_THROW(r.exitForm(0), FatalReport);
    EXPECT_NE(boxes.back().find("depth <= 0. Cannot exit FORM Tag"), std::string::npos);
    EXPECT_THROW(r.charsLeft(), FatalReport);
    // The type found is DATA, so asking for LANG is refused and the depth stays zero.
    EXPECT_THROW(r.enterForm(T("LANG")), FatalReport);
    EXPECT_NE(boxes.back().find("Cannot enter FORM 'LANG'"), std::string::npos);
}

// Sizes and strings that reach past their holder are refused before anything is read there.
TEST_F(IffTest, BadSizesAndUnendedStringsAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        // False when enterForm itself must fail. True when the FORM is sound and the fault lies in
        // its chunk: a size of 0xFFFFFFF0 where two data bytes follow, or four header bytes where
        // a tag and a size need eight.
        bool enterChunkToo;
        const char* expected;
    } cases[] = {
        {"FORM larger than the image", {'F', 'O', 'R', 'M', 0, 0, 1, 0, 'D', 'A', 'T', 'A'}, false, "does not fit"},
        {"FORM too small for its type", {'F', 'O', 'R', 'M', 0, 0, 0, 2, 'D', 'A', 'T', 'A'}, false, "does not fit"},
        {"chunk larger than its FORM",
         {'F', 'O', 'R', 'M', 0, 0, 0, 14, 'D', 'A', 'T', 'A', 'A', 'B', 'C', 'D', 0xFF, 0xFF, 0xFF, 0xF0, 1, 2},
         true, "does not fit"},
        {"chunk header cut off", {'F', 'O', 'R', 'M', 0, 0, 0, 8, 'D', 'A', 'T', 'A', 'A', 'B', 'C', 'D'}, true,
         "Cannot enter CHUNK 'ABCD'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Iff r(c.image.data(), c.image.size());
        if (c.enterChunkToo) {
            ASSERT_TRUE(r.enterForm(T("DATA")));
            EXPECT_THROW(r.enterChunk(T("ABCD")), FatalReport);
        } else {
            EXPECT_THROW(r.enterForm(T("DATA")), FatalReport);
        }
        EXPECT_NE(boxes.back().find(c.expected), std::string::npos) << boxes.back();
    }

    datagen::IffWriter w;
    w.beginForm("DATA");
    w.chunk("TEXT", {'a', 'b', 'c', 'd', 'e'}); // no terminator inside the chunk
    w.endForm();
    Iff r(w.bytes().data(), w.bytes().size());
    r.enterForm(T("DATA"));
    r.enterChunk(T("TEXT"));
    // Far larger than the five bytes of text, so it is the end of the chunk that stops the read
    // and not the end of the buffer.
    char s[16] = "unchanged";
    EXPECT_THROW(r.readString(s, sizeof s), FatalReport);
    EXPECT_NE(boxes.back().find("String does not end inside CHUNK."), std::string::npos);
}

TEST_F(IffTest, StringLongerThanItsBufferIsCutWithAWarning) {
    datagen::IffWriter w;
    w.beginForm("DATA");
    w.beginChunk("TEXT");
    w.putString("abcdefgh");
    w.putInt32(7);
    w.endChunk();
    w.endForm();
    Iff r(w.bytes().data(), w.bytes().size());
    r.enterForm(T("DATA"));
    r.enterChunk(T("TEXT"));
    // Room for three characters and the terminator. The cut is signalled by false and a warning,
    // not by a fatal report.
    char s[4];
    EXPECT_FALSE(r.readString(s, sizeof s));
    EXPECT_STREQ(s, "abc");
    EXPECT_EQ(r.readInt32(0), 7); // reading went on after the whole string
    EXPECT_EQ(texts(NVREPORT_WARNING).size(), 1u);
}

// A langcode.iff CODE chunk ends with its country name: a short one leaves fewer than four
// bytes for the last string, which must still be read.
TEST_F(IffTest, ShortStringsAtTheEndOfAChunkAreRead) {
    for (std::string text : {"", "U", "UK"}) {
        SCOPED_TRACE("'" + text + "'");
        datagen::IffWriter w;
        w.beginForm("DATA");
        w.beginChunk("CODE");
        w.putString("deu");
        w.putInt32(7);
        w.putString(text);
        w.endChunk();
        w.endForm();
        Iff r(w.bytes().data(), w.bytes().size());
        ASSERT_TRUE(r.enterForm(T("DATA")));
        ASSERT_TRUE(r.enterChunk(T("CODE")));
        char s[8];
        ASSERT_TRUE(r.readString(s, sizeof s));
        EXPECT_STREQ(s, "deu");
        EXPECT_EQ(r.readInt32(0), 7);
        // The terminator counts, the pad byte does not: for "" the chunk has 4 + 4 + 1 = 9 bytes,
        // and 1 is left here.
        EXPECT_EQ(r.charsLeft(), unsigned(text.size() + 1));
        ASSERT_TRUE(r.readString(s, sizeof s));
        EXPECT_EQ(std::string(s), text);
        EXPECT_TRUE(r.exitChunk(T("CODE"), 1)); // read to its end
        EXPECT_TRUE(boxes.empty());
    }

    // Nothing left at all is still the reader's fatal report; so is an int32 with three bytes.
    datagen::IffWriter w;
    w.beginForm("DATA");
    // The string takes 'a' and its terminator, leaving three of the five bytes, one too few for an
    // int32.
    w.chunk("ABCD", {'a', 0, 'x', 'y', 'z'});
    w.endForm();
    Iff r(w.bytes().data(), w.bytes().size());
    r.setFileName("x.iff");
    r.enterForm(T("DATA"));
    r.enterChunk(T("ABCD"));
    char s[8];
    ASSERT_TRUE(r.readString(s, sizeof s));
    EXPECT_THROW(r.readInt32(0), FatalReport); // 'x', 'y', 'z' and the pad byte after the chunk
    // Unlike a tag at the very end of an image, this one has a fourth byte to show, the pad byte,
    // which is printed as '?'.
    EXPECT_EQ(boxes.back(), "NVReport::fatal: |File:x.iff, Path:/DATA/ABCD: At end of CHUNK. Not enough data ? Tag at "
                            "current position = 'xyz?'. int Iff::readInt32\n");
    r.exitChunk(T("ABCD"), 0);
    r.exitForm(T("DATA"));
    datagen::IffWriter e;
    e.beginForm("DATA");
    // Even an empty string needs its terminator, so a chunk of zero bytes gives the end-of-chunk
    // report and not the one about an unended string.
    e.chunk("NONE", {});
    e.endForm();
    Iff r2(e.bytes().data(), e.bytes().size());
    r2.enterForm(T("DATA"));
    r2.enterChunk(T("NONE"));
    EXPECT_THROW(r2.readString(s, sizeof s), FatalReport);
    EXPECT_NE(boxes.back().find(": At end of CHUNK. Not enough data ? Tag at current position = "), std::string::npos);
    EXPECT_NE(boxes.back().find(". void Iff::readString\n"), std::string::npos);
}

} // namespace
