// The paperdoll's picture and hit test over small art fixtures: which layer ends on top in each
// draw order, what the covering rule leaves out, the female pictures with their fallback, and
// which layer a point names; a click on a worn item while a target is asked for.
#include "support/MemoryGumpArt.h"
#include "support/WorldFixture.h"

#include "gump/CGumpManager.h"
#include "windows/CPaperdollGump.h"
#include "world/CMobile.h"

namespace {
using nvtest::Bytes;
using nvtest::kPlayerSerial;

// One graphic per layer under test; its animation id is graphic - 0x1000 and its picture a
// solid square of its own colour over the same place of the figure, so the top one shows.
constexpr int kSquare = 10;
int Graphic(int layer) { return 0x1000 + layer; }
uint16_t Colour(int layer) { return uint16_t(0x0400 * (layer % 31 + 1) | layer); }

class PaperdollPicture : public nvtest::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        art.Solid(2000, 262, 324, 0x0842);
        art.Solid(2001, 262, 324, 0x0843);
        art.Solid(2030, 60, 20, 0x0844);
        art.Solid(12, 40, 40, 0x7000);  // the male body
        art.Solid(13, 40, 40, 0x7001);  // the female body
        for (int layer = 1; layer <= 25; ++layer) {
            StaticTileData& t = CObjectManager::itemTileData[Graphic(layer)];
            t.animation = uint16_t(Graphic(layer) - 0x1000 + 100);
            t.quality = uint8_t(layer);
            art.Solid(50000 + t.animation, kSquare, kSquare, Colour(layer));
        }
    }
    void Wear(int layer, uint32_t serial, int graphic = -1) {
        Route(Bytes().u8(0x2E).u32(serial).u16(uint16_t(graphic < 0 ? Graphic(layer) : graphic)).u8(0)
                  .u8(uint8_t(layer)).u32(kPlayerSerial).u16(0).b);
    }
    CPaperdollGump* Doll() {
        auto* d = new CPaperdollGump(0, 0, nullptr, pPlayerObject, 0, 0, 0, "Me", 0);
        CGumpManager::AddGump(d, nullptr, 0);
        return d;
    }
    // The picture's pixel at the figure's x, y.
    static uint16_t At(CPaperdollGump* d, int x, int y) {
        if (d->needsRebuild) d->Rebuild();
        const BMP* b = d->frames[0].pBMP;
        return b->pixels()[size_t(19 + y) * b->width + (8 + x)];
    }
    testsupport::MemoryGumpArt art;
};

TEST_F(PaperdollPicture, LayerNineteenGoesAfterThirteenToFifteenInTheAlternativeOrder) {
    Wear(19, 0x40000019u);
    Wear(13, 0x40000013u);
    CPaperdollGump* d = Doll();
    EXPECT_EQ(At(d, 2, 2), Colour(13)) << "default order: 19 before 13";
    // The item on 19 with animation id 528 switches the order: 19 ends on top.
    CObjectManager::itemTileData[0x2222].animation = 528;
    art.Solid(50528, kSquare, kSquare, Colour(19));
    Wear(19, 0x40000119u, 0x2222);
    EXPECT_TRUE(d->needsRebuild) << "wearing invalidates";
    EXPECT_EQ(At(d, 2, 2), Colour(19));
    // So does 538 on 13 with an ordinary item on 19.
    CObjectManager::itemTileData[0x2223].animation = 538;
    art.Solid(50538, kSquare, kSquare, Colour(13));
    Wear(19, 0x40000219u);
    Wear(13, 0x40000213u, 0x2223);
    EXPECT_EQ(At(d, 2, 2), Colour(19));
}

TEST_F(PaperdollPicture, CoveredLayersAreLeftOutAndTheFigureUnderShows) {
    struct Case {
        int cover, coverGraphic, covered;
        bool hidden;
    };
    const Case cases[] = {{24, -1, 3, true},     {24, -1, 4, true},   {24, -1, 5, false},
                          {22, -1, 13, true},    {22, -1, 19, true},  {22, -1, 11, false},
                          {22, 8270, 11, true}};
    uint32_t serial = 0x40001000u;
    for (const Case& c : cases) {
        while (CGumpManager::firstGump) delete CGumpManager::firstGump;
        for (int l = 1; l <= 25; ++l)
            if (CDynamicObj* o = pPlayerObject->layers[l]) Route(Bytes().u8(0x1D).u32(o->serial).b);
        // The covering item's own picture lies elsewhere (at 20, 20): only the covered one
        // may show at 2, 2.
        const int coverGraphic = c.coverGraphic < 0 ? 0x3000 + c.cover : c.coverGraphic;
        CObjectManager::itemTileData[coverGraphic].animation = uint16_t(900 + c.cover);
        std::vector<uint16_t> far(40 * 40, 0);
        for (int y = 20; y < 30; ++y)
            for (int x = 20; x < 30; ++x) far[size_t(y) * 40 + x] = 0x1234;
        art.Put(50000 + 900 + c.cover, 40, 40, far);
        Wear(c.covered, ++serial);
        Wear(c.cover, ++serial, coverGraphic);
        CPaperdollGump* d = Doll();
        EXPECT_EQ(At(d, 2, 2), c.hidden ? uint16_t(0x7000) : Colour(c.covered))
            << "layer " << c.covered << " under layer " << c.cover << " (graphic " << coverGraphic << ")";
        EXPECT_EQ(At(d, 22, 22), 0x1234);
    }
}

TEST_F(PaperdollPicture, FemaleBodyTakesTheFemalePictureWhereItExists) {
    const int a5 = CObjectManager::itemTileData[Graphic(5)].animation;
    const int a6 = CObjectManager::itemTileData[Graphic(6)].animation;
    art.Solid(60000 + a5, kSquare, kSquare, 0x5555);
    std::vector<uint16_t> pixels(kSquare * kSquare, 0x6666);
    Wear(5, 0x40000005u);
    Wear(6, 0x40000006u);
    CPaperdollGump* d = Doll();
    EXPECT_EQ(At(d, 30, 30), 0x7000) << "the male body";
    EXPECT_EQ(At(d, 2, 2), Colour(6)) << "a male body never takes the female picture";
    pPlayerObject->graphic = 401;
    d->Invalidate();
    EXPECT_EQ(At(d, 30, 30), 0x7001) << "the female body";
    // Layer 6 is drawn after 5: it shows its male picture, as it has no female one.
    EXPECT_EQ(At(d, 2, 2), Colour(6));
    Route(Bytes().u8(0x1D).u32(0x40000006u).b);
    EXPECT_EQ(At(d, 2, 2), 0x5555) << "the female shirt of layer 5 (animation " << a5 << ", " << a6 << ")";
    // A body that is not human draws no figure, only the backpack.
    pPlayerObject->graphic = 200;
    Wear(21, 0x40000021u);
    d->Invalidate();
    EXPECT_EQ(At(d, 30, 30), 0x0842) << "the frame's own colour";
    EXPECT_EQ(At(d, 2, 2), Colour(21));
}

TEST_F(PaperdollPicture, LayerAtWalksFromTheTopAndSkipsHairAndTheBackpackUnlessAsked) {
    // Layer 2 (drawn late) and 25 (drawn last) overlap at 2, 2; 25 has a hole at 3, 3.
    Wear(2, 0x40000002u);
    std::vector<uint16_t> holed(kSquare * kSquare, Colour(25));
    holed[3 * kSquare + 3] = 0;
    art.Put(50000 + CObjectManager::itemTileData[Graphic(25)].animation, kSquare, kSquare, holed);
    Wear(25, 0x40000025u);
    CPaperdollGump* d = Doll();
    struct Case {
        int x, y, withBackpack, layer;
    };
    const Case cases[] = {{8 + 2, 19 + 2, 0, 25}, {8 + 3, 19 + 3, 0, 2}, {8 + 20, 19 + 20, 0, -1},
                          {7, 19 + 2, 0, -1},     {8 + 2, 18, 0, -1}};
    for (const Case& c : cases) EXPECT_EQ(d->LayerAt(c.x, c.y, c.withBackpack), c.layer) << c.x << "," << c.y;
    // Hair (11), facial hair (16) are never named; the backpack only when asked for.
    Route(Bytes().u8(0x1D).u32(0x40000002u).b);
    Route(Bytes().u8(0x1D).u32(0x40000025u).b);
    Wear(11, 0x40000011u);
    Wear(16, 0x40000016u);
    EXPECT_EQ(d->LayerAt(10, 21, 1), -1);
    Wear(21, 0x40000021u);
    EXPECT_EQ(d->LayerAt(10, 21, 0), -1);
    EXPECT_EQ(d->LayerAt(10, 21, 1), 21);
    d->minimized = 1;
    EXPECT_EQ(d->LayerAt(10, 21, 1), -1) << "nothing while minimised";
}

// A click on a worn item while a target is asked for answers it, unless target clicks are
// switched off: then it is an ordinary click, and the item's name is asked for.
TEST_F(PaperdollPicture, AClickOnAWornItemAnswersATargetOnlyWhileTargetClicksAreOn) {
    Wear(2, 0x40000002u);
    CPaperdollGump* d = Doll();
    static CDrawItem* answered;
    static int answers;
    struct Case {
        int disabled;
        bool answers;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        answered = nullptr;
        answers = 0;
        sent.clear();
        CApp::targeting = 1;
        CApp::targetCallback = [](CDrawItem* item) { answered = item, ++answers; };
        CApp::targetClickDisabled = c.disabled;
        d->SingleClick(8 + 2, 19 + 2);
        if (c.answers) {
            EXPECT_EQ(answers, 1);
            EXPECT_EQ(answered, Find(0x40000002u));
            EXPECT_TRUE(sent.empty());
        } else {
            EXPECT_EQ(answers, 0) << "target clicks are off";
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent.back(), Bytes().u8(0x09).u32(0x40000002u).b);
        }
    }
    CApp::targeting = 0;
    CApp::targetCallback = nullptr;
    CApp::targetClickDisabled = 0;
}

// A paperdoll whose mobile left the world draws its frame and name and names no layer, and
// never reaches the mobile through its old pointer.
TEST_F(PaperdollPicture, MobileThatLeftTheWorldIsForgotten) {
    Route(Bytes().u8(0x78).u16(0).u32(0x00000777u).u16(400).u16(1041).u16(1057).u8(0).u8(2).u16(0).u8(0).u8(1)
              .u32(0x40000777u).u16(uint16_t(Graphic(5))).u8(5).u32(0).var());
    CObj* m = Find(0x00000777u);
    ASSERT_NE(m, nullptr);
    auto* d = new CPaperdollGump(0, 0, nullptr, static_cast<CMobile*>(static_cast<CContainerObj*>(m)), 0, 0, 0, "Her", 0);
    CGumpManager::AddGump(d, nullptr, 0);
    EXPECT_EQ(At(d, 2, 2), Colour(5));
    EXPECT_FALSE(d->isOwn);
    Route(Bytes().u8(0x1D).u32(0x00000777u).b);
    EXPECT_EQ(d->Mobile(), nullptr);
    EXPECT_EQ(d->object, nullptr);
    EXPECT_EQ(At(d, 2, 2), 0x0843) << "the others' frame alone";
    EXPECT_EQ(d->LayerAt(10, 21, 1), -1);
}
}  // namespace
