// The profile window: opened by the profile packet once per character, its texts cut to their
// fields, the player's own profile edited in place within 511 characters, another character's
// not editable, the view scrolled to keep the typed end in sight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/CResizeGump.h"
#include "gump/MouseManager.h"
#include "render/UnicodeFont.h"
#include "support/MemoryGumpArt.h"
#include "support/WorldFixture.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"
#include "windows/CProfileGump.h"

using namespace nvtest;

namespace {

// Any serial other than kPlayerSerial will do: windows opened for it have isOwn false.
constexpr uint32_t kOther = 0x00000200u;

// Appends each character as a 16-bit unit; the uint8_t cast keeps a character above 127 from being
// sign-extended. With terminate false no closing zero is written, so the text runs on into
// whatever follows or to the packet's end.
Bytes& Wide(Bytes& b, const std::string& s, bool terminate = true) {
    for (char c : s) b.u16(uint8_t(c));
    if (terminate) b.u16(0);
    return b;
}

// Field order matters: id, a 16-bit word, serial, an 8-bit title, then the static text before the
// editable profile, both wide.
std::vector<uint8_t> Profile(uint32_t serial, const std::string& title, const std::string& statics,
                             const std::string& profile) {
    Bytes b = Bytes().u8(0xB8).u16(0).u32(serial).cstr(title);
    Wide(b, statics);
    Wide(b, profile);
    return b.var();
}

// Stops at the first zero unit, so the text must be terminated. Only the low byte of each unit is
// kept, and a line break shows up as "\r".
std::string Narrow(const uint16_t* text) {
    std::string s;
    for (int i = 0; text[i]; ++i) s += char(text[i]);
    return s;
}

class ProfileGumpTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        PacketManager::RegisterForwardedHandlers();
        datagen::UnicodeGlyphs glyphs;
        // Codes 33 to 126 get the same glyph, four pixels wide and two high; the blank (32) has
        // none.
        for (int c = 33; c < 127; ++c) glyphs[uint16_t(c)] = datagen::UnicodeGlyph::FromArt(0, 2, {"####", "####"});
        font = datagen::EncodeUnicodeFont(glyphs);
        // The fonts are handed a pointer into the fixture's own vector, which is why font is a
        // member and not a local. TearDown hands back nullptr before that vector is destroyed.
        for (int f = 0; f < 3; ++f) UnicodeSetFontData(f, font.data(), int32_t(font.size()));
        // These sizes feed the expected geometry: the 288-wide pieces match the window's width,
        // and the 10-high art 2094 gives the resize button its place above the bottom edge.
        art.Solid(2080, 288, 40, 0x1111);
        art.Solid(2081, 260, 40, 0x2222);
        art.Solid(2082, 260, 40, 0x2223);
        art.Solid(2083, 288, 40, 0x3333);
        art.Solid(2093, 20, 12, 0x4444);
        art.Solid(2094, 20, 10, 0x4445);
        art.Solid(2088, 14, 16, 0x5555);
        art.Solid(2516, 80, 24, 0x6666);
        MouseManager::startup();
    }
    // The base fixture is torn down first, while the mouse manager and the font data are still in
    // place.
    void TearDown() override {
        WorldFixture::TearDown();
        MouseManager::shutdown();
        for (int f = 0; f < 3; ++f) UnicodeSetFontData(f, nullptr, 0);
    }
    // Returns the first match in the gump list, or nullptr; the cast is made only after
    // IsProfileGump has confirmed the type.
    static CProfileGump* Window(uint32_t serial) {
        for (CGump* g = CGumpManager::firstGump; g; g = g->next)
            if (g->IsProfileGump() && static_cast<CProfileGump*>(g)->serial == serial)
                return static_cast<CProfileGump*>(g);
        return nullptr;
    }
    // Press and release at one point, handed straight to the gump without a search for what lies
    // under the mouse.
    static void Click(CGump* g, int x, int y) {
        g->OnLButtonDown(x, y);
        g->OnLButtonUp(x, y);
    }
    // One OnChar per character, so limits apply key by key as in real typing; unsigned char keeps
    // the codes from going negative.
    static void Type(CGump* g, const std::string& s) {
        for (unsigned char c : s) g->OnChar(c);
    }
    std::vector<uint8_t> font;
    testsupport::MemoryGumpArt art;
};

TEST_F(ProfileGumpTest, TheReplyOpensOneWindowPerCharacter) {
    Route(Profile(kPlayerSerial, "Tester, the Scribe", "Member since day 1", "I write."));
    CProfileGump* own = Window(kPlayerSerial);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->x, 170);
    EXPECT_EQ(own->y, 90);
    EXPECT_EQ(own->width, 288);
    EXPECT_EQ(own->height, 300);
    EXPECT_TRUE(own->isOwn);
    EXPECT_EQ(Narrow(own->title), "Tester, the Scribe");
    EXPECT_EQ(Narrow(own->staticText), "Member since day 1");
    EXPECT_EQ(Narrow(own->profileText), "I write.");
    // A second reply for an open window changes nothing.
    Route(Profile(kPlayerSerial, "Other", "", "changed"));
    EXPECT_EQ(Narrow(own->profileText), "I write.");
    // Window stops at its first match and would hide a duplicate, so the whole list is counted.
    int windows = 0;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) windows += g->IsProfileGump();
    EXPECT_EQ(windows, 1);
    Route(Profile(kOther, "Mira", "", "Apples."));
    ASSERT_NE(Window(kOther), nullptr);
    EXPECT_FALSE(Window(kOther)->isOwn);
}

TEST_F(ProfileGumpTest, HugeOrUnterminatedTextsAreCutWithAReport) {
    Bytes b = Bytes().u8(0xB8).u16(0).u32(kOther).cstr(std::string(3000, 't'));
    Wide(b, std::string(2000, 's'));
    Wide(b, std::string(700, 'p'), false);  // runs to the packet's end
    Route(b.var());
    CProfileGump* g = Window(kOther);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->TextLength(g->title), 1023);
    EXPECT_EQ(g->TextLength(g->staticText), 1023);
    // All 700 stay although typing stops at 511: that limit is on editing, not on received text.
    // The packet's end serves as the terminator.
    EXPECT_EQ(g->TextLength(g->profileText), 700);
    EXPECT_FALSE(problems.empty());
    // Too short for a serial: dropped.
    problems.clear();
    // Only two bytes stand where the serial needs four.
    Route(Bytes().u8(0xB8).u16(0).u16(1).var());
    EXPECT_FALSE(problems.empty());
}

TEST_F(ProfileGumpTest, TheOwnProfileIsEditedAndKeepsItsLimit) {
    Route(Profile(kPlayerSerial, "Tester", "", "ab"));
    CProfileGump* g = Window(kPlayerSerial);
    Click(g, 100, 150);
    ASSERT_TRUE(g->editing);
    EXPECT_EQ(CGumpManager::focusGump, g);
    // The caret starts after the last character of "ab".
    EXPECT_EQ(g->cursor, 2);
    g->OnChar(0xE02E);  // Delete at the end: nothing
    EXPECT_EQ(Narrow(g->profileText), "ab");
    g->OnChar(0xE024);  // Home
    g->OnChar(8);       // Backspace at 0: nothing
    EXPECT_EQ(Narrow(g->profileText), "ab");
    // From caret 0, "x" and Enter give "x\r" before "ab". 0xE023 then moves the caret to the end,
    // where Backspace removes the "b".
    Type(g, "x");
    g->OnChar(13);
    EXPECT_EQ(Narrow(g->profileText), "x\rab");
    g->OnChar(0xE023);
    g->OnChar(8);
    EXPECT_EQ(Narrow(g->profileText), "x\ra");
    // A long paste stops at 511 characters.
    Type(g, std::string(1000, 'q'));
    // Three characters were there already, so 508 of the 1000 are taken and the rest are refused.
    EXPECT_EQ(g->TextLength(g->profileText), 511);
    // The typed end stays in sight: the view scrolled.
    EXPECT_GT(g->scrollOffset, 0);
    // Losing the focus ends editing; Escape does too.
    CGumpManager::KillFocus();
    EXPECT_FALSE(g->editing);
    Click(g, 100, 150);
    ASSERT_TRUE(g->editing);
    g->OnChar(27);
    EXPECT_FALSE(g->editing);
}

// A key draws again only the lines it changed and the caret's old and new places, over the kept
// scroll: after every key of a long mixed run (letters, blanks, Enter, Backspace, Delete, the
// caret keys, past the window's foot so that the view scrolls) the window holds exactly what a
// whole render draws, with glyphs that reach far above ('W') and below ('j') their lines.
TEST_F(ProfileGumpTest, AKeyDrawsOnlyWhatItChangedAndTheWindowIsAsAWholeRenderDrawsIt) {
    datagen::UnicodeGlyphs glyphs;
    for (int c = 33; c < 127; ++c) glyphs[uint16_t(c)] = datagen::UnicodeGlyph::FromArt(0, 2, {"####", "####"});
    glyphs['W'] = datagen::UnicodeGlyph::FromArt(0, -12, std::vector<std::string>(30, "######"));
    glyphs['j'] = datagen::UnicodeGlyph::FromArt(1, 10, std::vector<std::string>(22, "##"));
    glyphs['_'] = datagen::UnicodeGlyph::FromArt(0, 17, {"#####"});
    font = datagen::EncodeUnicodeFont(glyphs);
    // Assigning to font may have freed the bytes set in SetUp, so all three fonts must be pointed
    // at the new data before anything is drawn.
    for (int f = 0; f < 3; ++f) UnicodeSetFontData(f, font.data(), int32_t(font.size()));
    Route(Profile(kPlayerSerial, "Tester jW", "Member since day 1, a long static text under the profile, W j W j",
                  "I write. W j"));
    CProfileGump* g = Window(kPlayerSerial);
    ASSERT_NE(g, nullptr);
    Click(g, 100, 150);
    ASSERT_TRUE(g->editing);
    // Returns a copy, so the picture left by a key survives the RenderWhole that follows.
    auto pixels = [&] {
        const BMP* b = g->frames[0].pBMP;
        return std::vector<uint16_t>(b->pixels(), b->pixels() + b->pixelCount());
    };
    // Of the 27 entries 19 add a character, 2 remove one and 6 only move the caret, so the text
    // tends to grow until the view must scroll.
    const int keys[] = {'a', 'W', 'j', ' ', 'q', 'W', 'j', ' ', 8, 13, 0xE02E, 0xE025, 0xE027, 0xE026, 0xE028,
                        0xE024, 0xE023, 'm', ' ', 'j', 'W', 'x', 'x', 'x', 'x', 'x', 'x'};
    uint32_t state = 4321;  // a fixed little generator: the same run every time
    int scrolled = 0;
    for (int i = 0; i < 1500; ++i) {
        state = state * 1103515245u + 12345u;
        // The high bits are used because the low bits of such a generator repeat after very few
        // steps.
        const int key = keys[(state >> 16) % (sizeof keys / sizeof keys[0])];
        g->OnChar(key);
        const std::vector<uint16_t> drawn = pixels();
        g->RenderWhole();
        // Each key starts from a window just drawn whole, so a difference found here comes from
        // this key alone.
        ASSERT_EQ(drawn, pixels()) << "key " << i << " (" << key << ") at " << g->cursor << " of "
                                   << g->TextLength(g->profileText);
        scrolled += g->scrollOffset > 0;
    }
    // Without these two counts the comparison would also pass if each key redrew everything or the
    // view never scrolled.
    EXPECT_GT(g->partialRenders, 500);
    EXPECT_GT(scrolled, 0);
}

TEST_F(ProfileGumpTest, AnotherCharactersProfileCannotBeEdited) {
    Route(Profile(kOther, "Mira", "A traveller", "Apples."));
    CProfileGump* g = Window(kOther);
    Click(g, 100, 150);
    EXPECT_FALSE(g->editing);
    // The keys go directly to the gump, past any focus check, so the gump itself has to refuse
    // them.
    Type(g, "zzz");
    EXPECT_EQ(Narrow(g->profileText), "Apples.");
}

TEST_F(ProfileGumpTest, ADoubleClickRestoresTheMinimisedWindow) {
    Route(Profile(kOther, "Mira", "", "Apples."));
    CProfileGump* g = Window(kOther);
    g->Minimize();
    Click(g, 5, 5);
    Click(g, 5, 5);
    EXPECT_FALSE(g->minimized);
}

TEST_F(ProfileGumpTest, WithoutAConnectionAClosedProfileSendsNothing) {
    Route(Profile(kPlayerSerial, "Tester", "", "ab"));
    CProfileGump* g = Window(kPlayerSerial);
    Click(g, 100, 150);
    Type(g, "cd");
    // Forgets what was sent earlier, so only the closing of the edited window is judged.
    sent.clear();
    delete g;
    EXPECT_TRUE(sent.empty());
}

TEST(ProfileRequest, IsModeZeroAndTheSerial) {
    uint8_t packet[PacketBuffer::kMaxPacket] = {};
    BuildProfileRequest(packet, 0x01020304u);
    const size_t n = PacketBuffer::WireLength(packet);
    PacketBuffer::FinishForWire(packet);
    const std::vector<uint8_t> wire(packet, packet + n);
    // Id, length 8 (1 + 2 + 1 + 4) with the high byte first, mode 0, then the serial with its high
    // byte first.
    EXPECT_EQ(wire, (std::vector<uint8_t>{0xB8, 0x00, 0x08, 0x00, 0x01, 0x02, 0x03, 0x04}));
}

}  // namespace

TEST_F(ProfileGumpTest, TheResizeButtonChangesOnlyTheHeightFrom220ToAboveTheScreensFoot) {
    Route(Profile(kPlayerSerial, "Tester", "", "I write."));
    CProfileGump* g = Window(kPlayerSerial);
    ASSERT_NE(g, nullptr);
    CGump* button = nullptr;
    for (CGump* c = g->firstChild; c; c = c->next)
        if (c->IsButtonGump() && c->artId == 2094) button = c;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->x, 137);
    // 287: the window's height less the button art's 10 and a margin of 3.
    EXPECT_EQ(button->y, 300 - 10 - 3);
    Click(button, 1, 1);
    // Gives nullptr both when nothing holds the mouse and when something other than a resize
    // handle does.
    auto* handle = dynamic_cast<CResizeGump*>(MouseManager::pCapture);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->target, g);
    // Equal smallest and largest widths are what pin the width during a drag.
    EXPECT_EQ(handle->smallestWidth, 288);
    EXPECT_EQ(handle->largestWidth, 288);
    EXPECT_EQ(handle->smallestHeight, 220);
    EXPECT_EQ(handle->largestHeight, screenHeight - g->y - 20);
    // Neither number lies within the limits, so the width stays at 288 and the height stops at
    // 220.
    handle->OnDrag(500, 20);
    handle->OnLButtonUp(0, 0);
    EXPECT_EQ(g->width, 288);
    EXPECT_EQ(g->height, 220);
    EXPECT_EQ(button->y, 220 - 10 - 3) << "the button follows the bottom edge";
    EXPECT_EQ(MouseManager::pCapture, nullptr);
}
