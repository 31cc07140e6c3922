// The item menu's strip over a table of picture widths: the item under the pointer, the
// boundary between two pictures, the scroll arrows' limits and the animation's end (also for
// narrow pictures), the cut title; the text menu's radio boxes; the query's number limit.
#include "core/DataFilesFixture.h"

#include <string>
#include <vector>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CObjPickerGump.h"
#include "gump/CStringPickerGump.h"
#include "gump/CStringQueryGump.h"
#include "gump/CToggleControlGump.h"
#include "gump/CWaitingGump.h"
#include "net/PacketManager.h"
#include "support/MemoryGumpArt.h"
#include "tools/datagen/lib/ArtWriter.h"
#include "tools/datagen/lib/InstallWriter.h"

namespace {

// Statics 1, 2, 3 and 4: pictures 30, 8, 12 and 5 pixels wide; graphic 9 has no picture and the
// placeholder 0 has none either.
class MenuGumps : public DataFilesTest {
protected:
    void SetUp() override {
        DataFilesTest::SetUp();
        const std::string install = path("install");
        ASSERT_TRUE(datagen::WriteCacheDataFiles(install));
        datagen::IndexedFileWriter art;
        const int widths[] = {30, 8, 12, 5};
        for (int i = 0; i < 4; ++i) {
            datagen::Picture p(widths[i], 20);
            for (uint16_t& px : p.pixels) px = 0x7FFF;
            art.setItem(0x4000 + i + 1, datagen::EncodeRunLengthArt(p));
        }
        ASSERT_TRUE(art.write(install + "/artidx.mul", install + "/art.mul"));
        ASSERT_TRUE(datagen::WriteInstallSettings(path("settings.ini"), install));
        nvplatform::Settings::setPathForTests(path("settings.ini"));
        CApp::hdConfig = 1;
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
        gumpArt.Solid(CObjPickerGump::kArt, 296, 130, 0x1234);
        gumpArt.Solid(CStringQueryGump::kArt, 400, 240, 0x1234);
        gumpArt.Solid(1141, 280, 28, 0x2222);
        CGumpManager::startup();
        PacketManager::setSendHook([this](const uint8_t* p, size_t n) { sent.emplace_back(p, p + n); });
    }
    void TearDown() override {
        PacketManager::setSendHook(nullptr);
        CGumpManager::shutdown();
        DataFilesTest::TearDown();
    }
    CObjPickerGump* Picker(std::vector<uint16_t> graphics, const char* title = "Pick") {
        std::vector<uint16_t> hues(graphics.size(), 0);
        std::vector<const char*> names(graphics.size(), "n");
        auto* g = new CObjPickerGump(0, 0, title, 0x11, 2, int(graphics.size()), graphics.data(), hues.data(),
                                     names.data());
        CGumpManager::AddGump(g, nullptr, 1);
        return g;
    }
    // Runs the animation to its end; the number of steps it took.
    static int Animate(CObjPickerGump* g) {
        int steps = 0;
        while (g->animating && steps < 1000) {
            g->Update();
            ++steps;
        }
        return steps;
    }
    testsupport::MemoryGumpArt gumpArt;
    std::vector<std::vector<uint8_t>> sent;
};

TEST_F(MenuGumps, ItemUnderThePointerAndTheBoundaryBetweenPictures) {
    CObjPickerGump* g = Picker({1, 9, 3});
    EXPECT_EQ(g->ItemWidth(0), 30);
    EXPECT_EQ(g->ItemWidth(1), 0);  // neither its own picture nor the placeholder
    struct Case { int x, hover, pick; };
    // The strip starts at 40: item 0 covers 41..70 (x - 40 in 1..30), a picture-less item counts
    // 44 for the pointer and 0 for the double click.
    const Case cases[] = {{40, -1, -1}, {41, 0, 0},   {69, 0, 0},    {70, -1, -1}, {71, 1, 2},  {81, 1, 2},
                          {82, 1, -1},  {113, 1, -1}, {114, -1, -1}, {115, 2, -1}, {125, 2, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(g->ItemAt(c.x, CObjPickerGump::kNoArtWidth), c.hover);
        EXPECT_EQ(g->ItemAt(c.x, 0), c.pick);
    }
    g->OnMouseOver(50, 60);
    EXPECT_EQ(g->hoverIndex, 0);
    EXPECT_STREQ(g->nameField->text, "n");
    g->OnMouseOver(50, 95);  // below the strip: none, and the name line empties
    EXPECT_EQ(g->hoverIndex, -1);
    EXPECT_STREQ(g->nameField->text, "");
}

TEST_F(MenuGumps, ArrowsKeepTheirLimitsAndEveryAnimationEnds) {
    CObjPickerGump* g = Picker({1, 2, 4, 9});
    g->ScrollLeft();  // nothing left of the first item
    EXPECT_EQ(g->animating, 0);
    g->ScrollRight();
    EXPECT_EQ(g->animating, 1);
    EXPECT_EQ(g->scrollStep, 6);  // (30 - 6) / 4
    g->ScrollRight();             // pressed during the animation: nothing
    g->ScrollLeft();
    EXPECT_GT(Animate(g), 1);
    EXPECT_EQ(g->firstShown, 1);
    // The 8-pixel picture would step by 0 both ways: it still arrives.
    g->ScrollRight();
    EXPECT_LT(Animate(g), 1000);
    EXPECT_EQ(g->firstShown, 2);
    g->ScrollLeft();
    EXPECT_EQ(g->scrollOffset, 7);
    EXPECT_LT(Animate(g), 1000);
    EXPECT_EQ(g->firstShown, 1);
    // To the picture-less last item: its step from the first item's width; with the last item
    // first the right arrow does nothing.
    g->ScrollRight();
    Animate(g);
    g->ScrollRight();
    Animate(g);
    EXPECT_EQ(g->firstShown, 3);
    g->ScrollRight();
    EXPECT_EQ(g->animating, 0);
    g->ScrollLeft();  // to the 5-pixel picture: offset 4, it ends
    EXPECT_EQ(g->scrollOffset, 4);
    EXPECT_LT(Animate(g), 1000);
    EXPECT_EQ(g->firstShown, 2);
}

TEST_F(MenuGumps, ClosingWithoutAConnectionSendsNothingAndTheTitleIsCut) {
    const std::string longTitle(120, 'T');
    CObjPickerGump* g = Picker({1}, longTitle.c_str());
    EXPECT_EQ(g->title, std::string(79, 'T'));
    g->chosenIndex = 1;
    delete g;
    EXPECT_TRUE(sent.empty());
}

TEST_F(MenuGumps, TextMenuBoxesActAsRadioButtons) {
    const uint16_t ids[] = {0, 21, 22};
    const char* names[] = {"one", "two", "three"};
    auto* g = new CStringPickerGump("Choose", 0x22, 9, 3, ids, names);
    CGumpManager::AddGump(g, nullptr, 1);
    const auto boxes = g->Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    g->Accept();  // nothing chosen: the box, the menu stays, nothing sent
    EXPECT_TRUE(sent.empty());
    ASSERT_NE(dynamic_cast<CWaitingGump*>(CGumpManager::firstGump), nullptr);
    EXPECT_EQ(dynamic_cast<CWaitingGump*>(CGumpManager::firstGump)->text, "Must choose one to continue.");
    for (int i : {1, 2, 2}) boxes[size_t(i)]->OnLButtonUp(1, 1);  // the second click on the set box
    EXPECT_EQ(boxes[1]->isChecked, 0);
    EXPECT_EQ(boxes[2]->isChecked, 1);
    g->Accept();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<uint8_t>{0x7D, 0, 0, 0, 0x22, 0, 9, 0, 3, 0, 22, 0, 0}));
}

TEST_F(MenuGumps, NumberQueryKeepsItsLargestValue) {
    auto* q = new CStringQueryGump(0x33, 4, "How many?", 0, 2, 500, "");
    CGumpManager::AddGump(q, nullptr, 0);
    ASSERT_NE(q->field, nullptr);
    for (char c : std::string("5000")) q->field->OnChar(c);
    q->OnEscape();  // no cancel button: nothing
    EXPECT_TRUE(sent.empty());
    q->field->OnChar(13);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<uint8_t>{0xAC, 0, 16, 0, 0, 0, 0x33, 0, 4, 1, 0, 4, '5', '0', '0', 0}));
    EXPECT_EQ(CGumpManager::modalGump, nullptr);
    // A text query past the field's size holds what the field can.
    auto* t = new CStringQueryGump(0x34, 4, "Name?", 1, 1, 5000, "");
    CGumpManager::AddGump(t, nullptr, 0);
    EXPECT_EQ(t->field->maxLength, CInputControlGump::kMaxText);
}

}  // namespace
