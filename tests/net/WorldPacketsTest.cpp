// The world packet handlers, fed packets built byte by byte from their layouts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "comms/CBarkGump.h"
#include "comms/SpeechDisplay.h"
#include "media/MusicManager.h"
#include "windows/Skills.h"
#include "core/FileManager.h"
#include "core/LanguageManager.h"
#include "platform/Settings.h"
#include "tools/datagen/lib/LanguageWriter.h"
#include "render/GraphicManager.h"
#include "support/WorldFixture.h"
#include "windows/StatusInfo.h"
#include "world/MzezuDanager.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {
class WorldPackets : public WorldFixture {};

std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += char(c);
    return out;
}
}  // namespace

TEST_F(WorldPackets, WorldItemWithoutOptionalFieldsIsFourteenBytes) {
    std::vector<uint8_t> p = Bytes().u8(0x1A).u16(0).u32(0x40000010).u16(kStackGraphic).u16(1041).u16(1057).u8(5).var();
    ASSERT_EQ(p.size(), 14u);
    Route(p);
    CObj* o = Find(0x40000010);
    ASSERT_NE(o, nullptr);
    auto* d = static_cast<CDynamicObj*>(o);
    EXPECT_EQ(d->graphic, kStackGraphic);
    EXPECT_EQ(d->amount, 1);
    EXPECT_EQ(d->increment, 0);
    EXPECT_EQ(d->direction, 0);
    EXPECT_EQ(d->hue, 0);
    EXPECT_EQ(d->statusFlags, 0);
    EXPECT_EQ(d->locX, 1041);
    EXPECT_EQ(d->locY, 1057);
    EXPECT_EQ(d->z, 5);
    EXPECT_EQ(d->notPlaced, 0);
}

TEST_F(WorldPackets, WorldItemWithEveryOptionalFieldIsTwentyOneBytes) {
    std::vector<uint8_t> p = Bytes()
                                 .u8(0x1A).u16(0)
                                 .u32(0x40000011u | 0x80000000u)  // amount follows
                                 .u16(kStackGraphic | 0x8000).u8(2)  // increment follows
                                 .u16(300)
                                 .u16(1042 | 0x8000)         // direction follows
                                 .u16(1058 | 0x8000 | 0x4000)  // hue and flags follow
                                 .u8(3).u8(uint8_t(-3)).u16(0x0035).u8(0x20)
                                 .var();
    ASSERT_EQ(p.size(), 21u);
    Route(p);
    auto* d = static_cast<CDynamicObj*>(Find(0x40000011));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->graphic, kStackGraphic);
    EXPECT_EQ(d->increment, 2);
    EXPECT_EQ(d->amount, 300);
    EXPECT_EQ(d->locX, 1042);
    EXPECT_EQ(d->locY, 1058);  // both top bits of y are gone
    EXPECT_EQ(d->direction, 3);
    EXPECT_EQ(d->z, -3);
    EXPECT_EQ(d->hue, 0x0035);
    EXPECT_EQ(d->statusFlags, 0x20);
}

TEST_F(WorldPackets, WorldItemCutInsideItsRecordOrForThePlayerChangesNothing) {
    // The amount bit says two more bytes follow, but the packet ends.
    Route(Bytes().u8(0x1A).u16(0).u32(0xC0000012u).u16(kStackGraphic).u16(1041).u16(1057).u8(0).var());
    EXPECT_EQ(Find(0x40000012), nullptr);
    EXPECT_FALSE(problems.empty());
    int x = pPlayerObject->locX;
    Route(Bytes().u8(0x1A).u16(0).u32(kPlayerSerial).u16(kStackGraphic).u16(1000).u16(1000).u8(0).var());
    EXPECT_EQ(pPlayerObject->locX, x);
    EXPECT_EQ(pPlayerObject->graphic, 400);
}

TEST_F(WorldPackets, AsciiMessageTypes) {
    auto msg = [](uint32_t serial, int type, const std::string& name, const std::string& text) {
        return Bytes().u8(0x1C).u16(0).u32(serial).u16(0).u8(type).u16(0x0035).u16(3).text(name, 30).cstr(text).var();
    };
    struct Case {
        uint32_t serial;
        int type;
        const char* expectLine;  // null: nothing shown
    } cases[] = {
        {0xFFFFFFFFu, 1, "[System]: hello"},
        {0x00000777u, 1, "Bob: hello"},        // broadcast from an unknown speaker
        {0xFFFFFFFFu, 0, "hello"},              // no speaker: a system line
        {0x00000777u, 5, nullptr},
        {0x00000777u, 11, nullptr},
    };
    for (const Case& c : cases) {
        TextManager::journal.clear();
        Route(msg(c.serial, c.type, "Bob", "hello"));
        if (c.expectLine) {
            ASSERT_EQ(TextManager::journal.size(), 1u) << c.type;
            EXPECT_EQ(TextManager::Texts()[0], c.expectLine);
        } else {
            EXPECT_TRUE(TextManager::journal.empty()) << c.type;
        }
    }
    // A known speaker gets the text over its head.
    Route(Bytes().u8(0x1A).u16(0).u32(0x40000020).u16(kStackGraphic).u16(1041).u16(1057).u8(0).var());
    Route(msg(0x40000020, 0, "coin", "shiny"));
    ASSERT_NE(Find(0x40000020), nullptr);
    ASSERT_NE(Find(0x40000020)->barks, nullptr);
    // During the death fade nothing is shown.
    TextManager::journal.clear();
    deathFadeStep = 1;
    Route(msg(0xFFFFFFFFu, 1, "Bob", "hello"));
    deathFadeStep = 0;
    EXPECT_TRUE(TextManager::journal.empty());
}

namespace {
// The cliloc files are language sections: a temporary install with a few of them.
class LocalizedMessages : public WorldPackets {
protected:
    void SetUp() override {
        WorldPackets::SetUp();
        dir = fs::temp_directory_path() / ("nvcliloc-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "language");
        nvplatform::Settings::setPathForTests((dir / "settings.ini").string());
        nvplatform::Settings::set("ExePath", dir.string() + "/");
        savedLang = getenv("LANG") ? getenv("LANG") : "";
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", "de_DE.UTF-8", 1);  // the user's language is "deu"
        Write("language/langcode.iff", datagen::BuildLangCodeIff(datagen::DefaultLanguageCodes()));
        Section("language/cliloc02.enu", "enu", "cliloc02", {"zero", "one", "two", "three (enu)"});
        Section("language/cliloc02.deu", "deu", "cliloc02", {"null", "eins", "zwei", "drei"});
        std::vector<std::string> low(124, "-");
        low[123] = "one two three";
        Section("language/cliloc-1.enu", "enu", "cliloc-1", low);
        Section("language/cliloc00.enu", "enu", "cliloc00", {"null (enu)", "only in enu"});
        Section("language/cliloc00.deu", "deu", "cliloc00", {"null"});
        FileManager::shutdown();
        FileManager::startup();
        LanguageManager::shutdown();
        LanguageManager::setPreloadEnabled(false);
        LanguageManager::startup();
    }
    void TearDown() override {
        LanguageManager::shutdown();
        LanguageManager::setPreloadEnabled(true);
        FileManager::shutdown();
        nvplatform::Settings::setPathForTests("");
        setenv("LANG", savedLang.c_str(), 1);
        fs::remove_all(dir);
        WorldPackets::TearDown();
    }
    void Write(const std::string& rel, const std::vector<uint8_t>& b) {
        std::ofstream(dir / rel, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
    }
    void Section(const std::string& rel, const std::string& lang, const std::string& name,
                 const std::vector<std::string>& texts) {
        datagen::SectionSpec s;
        s.languageCode = lang;
        s.sectionName = name;
        for (const std::string& t : texts) s.strings.push_back(datagen::U16(t));
        Write(rel, datagen::BuildLanguageSection(s));
    }
    static std::vector<uint8_t> Msg(uint32_t number) {
        return Bytes().u8(0xC1).u16(0).u32(0xFFFFFFFFu).u16(0).u8(0).u16(0x3B2).u16(3).u32(number).text("System", 30)
            .var();
    }
    fs::path dir;
    std::string savedLang;
};
}  // namespace

TEST_F(LocalizedMessages, MessageNumbersMapToSectionsAndStrings) {
    struct Case {
        uint32_t number;
        const char* text;
    } cases[] = {
        {1002003, "drei"},           // section number 2, string 3, in the user's language
        {500123, "one two three"},   // "cliloc-1" string 123, found in "enu"
        {1000001, "only in enu"},    // missing in "deu": the "enu" text
        {1000000, "null"},
        {400000, "Error (TID): Line number less than zero : 400000"},
        {1002010, "Error (TID): Null string : 1002010"},
        {1005000, "Error (TID): Null string : 1005000"},  // no such section at all
    };
    for (const Case& c : cases) {
        lastUnicodeSpeech = ShownUnicodeSpeech{};
        Route(Msg(c.number));
        EXPECT_EQ(lastUnicodeSpeech.count, 1) << c.number;
        EXPECT_EQ(Narrow(lastUnicodeSpeech.text), c.text) << c.number;
        EXPECT_EQ(lastUnicodeSpeech.hue, 0x3B2);
        EXPECT_EQ(lastUnicodeSpeech.name, "System");
    }
}

TEST_F(WorldPackets, PickUpRejectReasons) {
    const char* texts[] = {"You can not pick that up.", "That is too far away.", "That is out of sight.",
                           "That item does not belong to you.  You'll have to steal it.",
                           "You are already holding an item."};
    for (int reason = 0; reason <= 5; ++reason) {
        TextManager::journal.clear();
        heldItem = HeldItem{};
        heldItem.serial = 0x40000030u + uint32_t(reason);
        heldItem.graphic = kStackGraphic;
        heldItem.amount = 7;
        heldItem.x = 1041, heldItem.y = 1057, heldItem.z = 2;
        holdingItem = 1;
        Route({0x27, uint8_t(reason)});
        EXPECT_EQ(holdingItem, 0);
        CObj* back = Find(heldItem.serial);
        ASSERT_NE(back, nullptr) << reason;
        EXPECT_EQ(back->amount, 7);
        EXPECT_EQ(back->locX, 1041);
        EXPECT_EQ(back->z, 2);
        if (reason <= 4) {
            ASSERT_EQ(TextManager::journal.size(), 1u);
            EXPECT_EQ(TextManager::Texts()[0], texts[reason]);
        } else {
            EXPECT_TRUE(TextManager::journal.empty());
        }
    }
}

TEST_F(WorldPackets, FirstStatusAfterLoginReportsNoChange) {
    auto status = [](int str, int dex, int intel) {
        Bytes b;
        b.u8(0x11).u16(0).u32(kPlayerSerial).text("Tester", 30).u16(50).u16(60).u8(0).u8(1).u8(0);
        b.u16(str).u16(dex).u16(intel).u16(10).u16(20).u16(30).u16(40).u32(0x00012345).u16(7).u16(80);
        return b.var();
    };
    std::vector<uint8_t> login = Bytes().u8(0x1B).u32(kPlayerSerial).u32(0).u16(400).u16(kCenterX).u16(kCenterY)
                                     .u16(0).u8(2).u8(0).u32(0).u16(4096).u16(6144).u16(0).u16(0).u32(0).u16(0).b;
    ASSERT_EQ(login.size(), 37u);
    pPlayerObject->statusCompare[0] = 10;  // a value from before the login
    Route(login);
    EXPECT_EQ(CApp::loginConfirmed, 1);
    EXPECT_TRUE(JournalHas("Welcome to Norvane Online!"));
    TextManager::journal.clear();
    Route(status(50, 40, 30));
    EXPECT_TRUE(TextManager::journal.empty());
    EXPECT_STREQ(statusInfo.name, "Tester");
    EXPECT_EQ(statusInfo.gold, 0x12345u);
    Route(status(55, 40, 27));
    ASSERT_EQ(TextManager::journal.size(), 2u);
    EXPECT_EQ(TextManager::Texts()[0], "Your strength has changed by 5.  It is now 55.");
    EXPECT_EQ(TextManager::Texts()[1], "Your intelligence has changed by -3.  It is now 27.");
    // Without the extended part the fields are zero.
    Route(Bytes().u8(0x11).u16(0).u32(kPlayerSerial).text("Tester", 30).u16(50).u16(60).u8(0).u8(0).var());
    EXPECT_EQ(statusInfo.strength, 0);
    EXPECT_EQ(statusInfo.gold, 0u);
}

TEST_F(WorldPackets, UnknownSerialsChangeNothing) {
    size_t before = size_t(CObjectManager::allObjects.Count());
    Route(Bytes().u8(0x77).u32(0x00000900).u16(400).u16(1041).u16(1057).u8(0).u8(2).u16(0).u8(0).u8(1).b);
    EXPECT_EQ(Find(0x900), nullptr);
    // 0x2E for an unknown wearer.
    Route(Bytes().u8(0x2E).u32(0x40000901).u16(kStackGraphic).u8(0).u8(1).u32(0x00000902).u16(0).b);
    EXPECT_EQ(Find(0x40000901), nullptr);
    // 0x3C into an unknown container.
    Route(Bytes().u8(0x3C).u16(0).u16(1).u32(0x40000903).u16(kStackGraphic).u8(0).u16(5).u16(10).u16(10)
              .u32(0x40000904).u16(0).var());
    EXPECT_EQ(Find(0x40000903), nullptr);
    EXPECT_EQ(size_t(CObjectManager::allObjects.Count()), before);
    // 0x78 for the serial 0x77 ignored creates the mobile, with its equipment.
    Route(Bytes().u8(0x78).u16(0).u32(0x00000900).u16(400).u16(1041).u16(1057).u8(0).u8(2).u16(0).u8(0).u8(1)
              .u32(0x40000905).u16(0x1517 | 0x8000).u8(5).u16(0x0021).u32(0).var());
    CObj* m = Find(0x900);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->IsMobile());
    EXPECT_EQ(m->locX, 1041);
    CObj* shirt = Find(0x40000905);
    ASSERT_NE(shirt, nullptr);
    EXPECT_EQ(static_cast<CDynamicObj*>(shirt)->parent, m);
    EXPECT_EQ(static_cast<CMobile*>(m)->layers[5], shirt);
    EXPECT_EQ(shirt->hue, 0x0021);
}

TEST_F(WorldPackets, MobileIncomingForThePlayerTakesOnlyItsFlags) {
    Route(Bytes().u8(0x78).u16(0).u32(kPlayerSerial).u16(401).u16(1000).u16(1000).u8(0).u8(2).u16(0).u8(0x40).u8(1)
              .u32(0).var());
    EXPECT_EQ(pPlayerObject->locX, kCenterX);
    EXPECT_EQ(pPlayerObject->statusFlags, 0x40);
}

TEST_F(WorldPackets, BadCountsAndLayersStayInsideTheirTables) {
    // 0x78 equipment on layer 200 and a record cut in half.
    Route(Bytes().u8(0x78).u16(0).u32(0x00000910).u16(400).u16(1041).u16(1057).u8(0).u8(2).u16(0).u8(0).u8(1)
              .u32(0x40000911).u16(0x1517).u8(200).u32(0x40000912).u8(0x15).var());
    ASSERT_NE(Find(0x910), nullptr);
    EXPECT_EQ(Find(0x40000911), nullptr);
    EXPECT_EQ(Find(0x40000912), nullptr);
    // 0x3C announcing 1000 records of 19 bytes but holding one.
    Route(Bytes().u8(0x1A).u16(0).u32(0x40000913).u16(kContainerGraphic).u16(1041).u16(1057).u8(0).var());
    Route(Bytes().u8(0x3C).u16(0).u16(1000).u32(0x40000914).u16(kStackGraphic).u8(0).u16(5).u16(10).u16(10)
              .u32(0x40000913).u16(0).var());
    auto* box = static_cast<CContainerObj*>(Find(0x40000913));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->contents.Count(), 1);
    // 0x89 on a corpse: layer 26 is the last slot, layer 27 is dropped.
    Route(Bytes().u8(0x1A).u16(0).u32(0x40000915).u16(8198).u16(1041).u16(1057).u8(0).var());
    Route(Bytes().u8(0x89).u16(0).u32(0x40000915).u8(1).u32(0x11).u8(26).u32(0x26).u8(27).u32(0x27).u8(0).var());
    auto* corpse = static_cast<CCorpse*>(Find(0x40000915));
    ASSERT_NE(corpse, nullptr);
    ASSERT_TRUE(corpse->IsCorpse());
    EXPECT_EQ(corpse->corpseLayerSerials[0], 0x11u);
    EXPECT_EQ(corpse->corpseLayerSerials[25], 0x26u);
    // 0x3A skill index past the table.
    Route(Bytes().u8(0x3A).u16(0).u8(255).u16(50).u16(1).u16(1).u8(0).var());
    EXPECT_FALSE(problems.empty());
}

TEST_F(WorldPackets, ContainerContentsNeverReleaseTheirOwnContainer) {
    Route(Bytes().u8(0x1A).u16(0).u32(0x40000920).u16(kContainerGraphic).u16(1041).u16(1057).u8(0).var());
    auto* box = static_cast<CContainerObj*>(Find(0x40000920));
    ASSERT_NE(box, nullptr);
    // The item's serial is the container's own.
    Route(Bytes().u8(0x25).u32(0x40000920).u16(kStackGraphic).u8(0).u16(1).u16(5).u16(5).u32(0x40000920).u16(0).b);
    EXPECT_EQ(Find(0x40000920), box);
    EXPECT_EQ(box->notPlaced, 0);
    // The item's serial is the player's.
    Route(Bytes().u8(0x25).u32(kPlayerSerial).u16(kStackGraphic).u8(0).u16(1).u16(5).u16(5).u32(0x40000920).u16(0).b);
    EXPECT_EQ(Find(kPlayerSerial), pPlayerObject);
    // A bag inside the box, then the box reported into the bag.
    Route(Bytes().u8(0x25).u32(0x40000921).u16(kContainerGraphic).u8(0).u16(1).u16(5).u16(5).u32(0x40000920).u16(0).b);
    auto* bag = static_cast<CContainerObj*>(Find(0x40000921));
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->parent, box);
    Route(Bytes().u8(0x25).u32(0x40000920).u16(kContainerGraphic).u8(0).u16(1).u16(5).u16(5).u32(0x40000921).u16(0).b);
    EXPECT_EQ(Find(0x40000920), box);
    EXPECT_EQ(Find(0x40000921), bag);
    EXPECT_EQ(bag->parent, box);
}

// Speech of an item inside a container whose window is closed shows nothing and leaves nothing
// behind: deleting the item afterwards and moving the view in the same tick (as a step of the
// player does, before the gump manager's tick) must not reach the item through its text.
TEST_F(WorldPackets, SpeechOfAnItemInAClosedContainerLeavesNoText) {
    auto ascii = [](uint32_t serial) {
        return Bytes().u8(0x1C).u16(0).u32(serial).u16(0).u8(0).u16(0x0035).u16(3).text("bag", 30).cstr("clink").var();
    };
    auto unicode = [](uint32_t serial) {
        Bytes b;
        b.u8(0xAE).u16(0).u32(serial).u16(0).u8(0).u16(0x0035).u16(3).text("enu", 4).text("bag", 30);
        b.u16(u'c').u16(u'l').u16(u'i').u16(u'n').u16(u'k').u16(0);
        return b.var();
    };
    auto barkGumps = [] {
        int n = 0;
        for (CGump* g = CGumpManager::firstGump; g; g = g->next) n += g->IsBarkGump();
        return n;
    };
    struct Case {
        const char* kind;
        std::vector<uint8_t> (*speech)(uint32_t);
    } cases[] = {{"0x1C", +ascii}, {"0xAE", +unicode}};
    PacketManager::RegisterForwardedHandlers();
    uint32_t serial = 0x40000940;
    for (const Case& c : cases) {
        const uint32_t boxSerial = serial++, bagSerial = serial++;
        Route(Bytes().u8(0x1A).u16(0).u32(boxSerial).u16(kContainerGraphic).u16(1041).u16(1057).u8(0).var());
        Route(Bytes().u8(0x25).u32(bagSerial).u16(kContainerGraphic).u8(0).u16(1).u16(5).u16(5).u32(boxSerial).u16(0).b);
        auto* bag = static_cast<CContainerObj*>(Find(bagSerial));
        ASSERT_NE(bag, nullptr) << c.kind;
        ASSERT_EQ(bag->parent, Find(boxSerial)) << c.kind;
        ASSERT_EQ(static_cast<CContainerObj*>(Find(boxSerial))->containerGump, nullptr) << c.kind;
        TextManager::journal.clear();
        const int barks = CBarkGump::liveCount;

        Route(c.speech(bagSerial));
        // The journal has the line; no text exists, in the list or out of it.
        ASSERT_EQ(TextManager::journal.size(), 1u) << c.kind;
        EXPECT_NE(TextManager::Texts()[0].find("clink"), std::string::npos) << c.kind;
        EXPECT_EQ(CBarkGump::liveCount, barks) << c.kind;
        EXPECT_EQ(barkGumps(), 0) << c.kind;
        EXPECT_EQ(bag->barks, nullptr) << c.kind;

        Route(Bytes().u8(0x1D).u32(bagSerial).b);
        EXPECT_EQ(Find(bagSerial), nullptr) << c.kind;
        CGumpManager::RepositionBarks();
        CGumpManager::Update();
        EXPECT_EQ(CBarkGump::liveCount, barks) << c.kind;
    }
}

TEST_F(WorldPackets, PlayerUpdateForAnotherSerialShowsNoBox) {
    Route(Bytes().u8(0x20).u32(0x00000999).u16(400).u8(0).u16(0).u8(0).u16(10).u16(10).u16(0).u8(0).u8(0).b);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(pPlayerObject->locX, kCenterX);
    Route(Bytes().u8(0x20).u32(kPlayerSerial).u16(401).u8(0).u16(0x0021).u8(0x40).u16(1041).u16(1055).u16(0).u8(3)
              .u8(uint8_t(-2)).b);
    EXPECT_EQ(pPlayerObject->locX, 1041);
    EXPECT_EQ(pPlayerObject->locY, 1055);
    EXPECT_EQ(pPlayerObject->z, -2);
    EXPECT_EQ(pPlayerObject->graphic, 401);
    EXPECT_EQ(pPlayerObject->direction, 3);
    EXPECT_EQ(pPlayerObject->statusFlags, 0x40);
}

TEST_F(WorldPackets, DeleteKeepsOverheadTextsForTheReturn) {
    Route(Bytes().u8(0x1A).u16(0).u32(0x40000930).u16(kStackGraphic).u16(1041).u16(1057).u8(0).var());
    Find(0x40000930)->AddBark("hello", 0, 3, nullptr, 0);
    Route({0x1D, 0x40, 0x00, 0x09, 0x30});
    EXPECT_EQ(Find(0x40000930), nullptr);
    EXPECT_EQ(SavedBarkCount(), 1);
    Route({0x1D, 0x00, 0x00, 0x01, 0x00});  // the player is never deleted
    EXPECT_EQ(Find(kPlayerSerial), pPlayerObject);
    Route(Bytes().u8(0x1A).u16(0).u32(0x40000930).u16(kStackGraphic).u16(1041).u16(1057).u8(0).var());
    ASSERT_NE(Find(0x40000930), nullptr);
    ASSERT_NE(Find(0x40000930)->barks, nullptr);
    EXPECT_EQ(SavedBarkCount(), 0);
}

TEST(AngleBetweenPoints, PointsUpTheScreenAndGrowsClockwise) {
    EXPECT_EQ(AngleBetweenPoints(0, 0, 10, 0), 64);     // atan2 0
    EXPECT_EQ(AngleBetweenPoints(0, 0, 0, 10), 128);    // pi/2 -> 64 + 64
    EXPECT_EQ(AngleBetweenPoints(0, 0, 0, -10), 0);     // -pi/2 -> -64 + 64
    EXPECT_EQ(AngleBetweenPoints(0, 0, -10, 0), 192);   // pi -> 128 + 64
    EXPECT_EQ(AngleBetweenPoints(0, 0, 10, 10), 96);    // pi/4 -> 32 + 64
}

TEST_F(WorldPackets, TwoItemsOnOneLayerLeaveNoDanglingParent) {
    // Found by the fuzz target: the second record took the slot and the first item kept the
    // mobile as its parent; releasing the mobile then left it pointing at freed memory.
    Route(Bytes().u8(0x78).u16(0).u32(0x00000940).u16(400).u16(1041).u16(1057).u8(0).u8(2).u16(0).u8(0).u8(1)
              .u32(0x40000941).u16(0x1517).u8(5).u32(0x40000942).u16(0x1517).u8(5).u32(0).var());
    auto* m = static_cast<CMobile*>(Find(0x940));
    auto* first = static_cast<CDynamicObj*>(Find(0x40000941));
    auto* second = static_cast<CDynamicObj*>(Find(0x40000942));
    ASSERT_TRUE(m && first && second);
    EXPECT_EQ(m->layers[5], second);
    EXPECT_EQ(first->parent, nullptr);
    EXPECT_EQ(first->notPlaced, 1);
    m->Release();
    EXPECT_EQ(Find(0x40000942), nullptr);
    first->Release();  // no longer tied to the mobile
    EXPECT_EQ(Find(0x40000941), nullptr);
}

TEST_F(WorldPackets, EquipKeepsTheOldGraphicExceptOnThePlayer) {
    Route(Bytes().u8(0x78).u16(0).u32(0x00000950).u16(400).u16(1041).u16(1057).u8(0).u8(2).u16(0).u8(0).u8(1)
              .u32(0x40000951).u16(0x1517).u8(5).u32(0).var());
    Route(Bytes().u8(0x2E).u32(0x40000951).u16(0x1518).u8(0).u8(6).u32(0x00000950).u16(0).b);
    auto* shirt = static_cast<CDynamicObj*>(Find(0x40000951));
    ASSERT_NE(shirt, nullptr);
    EXPECT_EQ(shirt->graphic, 0x1517);
    EXPECT_EQ(static_cast<CMobile*>(Find(0x950))->layers[6], shirt);
    Route(Bytes().u8(0x2E).u32(0x40000951).u16(0x1518).u8(0).u8(6).u32(kPlayerSerial).u16(0).b);
    EXPECT_EQ(shirt->graphic, 0x1518);
    EXPECT_EQ(pPlayerObject->layers[6], shirt);
    EXPECT_EQ(static_cast<CMobile*>(Find(0x950))->layers[6], nullptr);
}

TEST_F(WorldPackets, SkillIndexZeroAndSkillNumberOneAreTheFirstSkill) {
    Route(Bytes().u8(0x3A).u16(0).u8(255).u16(0).u16(123).u16(456).u8(2).var());
    EXPECT_EQ(skillBaseValues[0], 123);
    EXPECT_EQ(skillValues[0], 456);
    EXPECT_EQ(skillLocks[0], 2);
    Route(Bytes().u8(0x3A).u16(0).u8(0).u16(1).u16(77).u16(88).u8(1).u16(0).var());
    EXPECT_EQ(skillBaseValues[0], 77);
    EXPECT_EQ(skillValues[0], 88);
    EXPECT_EQ(skillLocks[0], 1);
    // Names: the count is bounded by the packet; a name is cut to its slot.
    Route(Bytes().u8(0x3A).u16(0).u8(254).u16(40).u8(1).u8(5).text("Alchm", 5).u8(0).u8(3).text("Bow", 3).var());
    EXPECT_EQ(numSkills, 2);
    EXPECT_STREQ(skillNames[0], "Alchm");
    EXPECT_STREQ(skillNames[1], "Bow");
}

TEST_F(WorldPackets, ResurrectionActions) {
    MusicManager::requestedSong = -1;
    Route({0x2C, 1});
    EXPECT_EQ(deathFadeStep, 0);
    Route({0x2C, 0});
    EXPECT_EQ(deathFadeStep, 1);
    EXPECT_EQ(MusicManager::requestedSong, 42);
    deathFadeStep = 0;
}

TEST_F(WorldPackets, NamesThatFillTheirFieldStayInsideTheirPlace) {
    const std::string full(30, 'N');  // no terminator inside the field
    Route(Bytes().u8(0x11).u16(0).u32(kPlayerSerial).text(full, 30).u16(1).u16(2).u8(0).u8(0).var());
    EXPECT_EQ(std::string(statusInfo.name), std::string(29, 'N'));
    EXPECT_EQ(statusInfo.hits, 1);  // the field after the name is read from its own offset
    Route(Bytes().u8(0x1C).u16(0).u32(0xFFFFFFFFu).u16(0).u8(1).u16(0).u16(3).text(full, 30).cstr("hi").var());
    ASSERT_FALSE(TextManager::journal.empty());
    EXPECT_EQ(TextManager::Texts().back(), "[System]: hi");
}

// The player's combatant is a plain pointer: when the server deletes that mobile it is
// forgotten, never left pointing at freed memory.
TEST_F(WorldPackets, DeletedCombatantIsForgotten) {
    Route(Bytes().u8(0x78).u16(0).u32(0x00000960).u16(400).u16(1041).u16(1057).u8(0).u8(2).u16(0).u8(0).u8(1)
              .u32(0).var());
    Route(Bytes().u8(0x30).u32(0x00000960).b);
    ASSERT_EQ(pPlayerObject->combatant, Find(0x960));
    Route(Bytes().u8(0x1D).u32(0x00000960).b);
    EXPECT_EQ(Find(0x960), nullptr);
    EXPECT_EQ(pPlayerObject->combatant, nullptr);
}

// Notoriety comes as a signed byte: 0xFD is -3 (hue 0, the criminal warning untouched), 105
// is notoriety 5 (hue 144) and clears the warning for good.
TEST_F(WorldPackets, NotorietyIsASignedByte) {
    auto moving = [](uint8_t notoriety) {
        return Bytes().u8(0x77).u32(0x00000970).u16(400).u16(1041).u16(1057).u8(0).u8(2).u16(0).u8(0).u8(notoriety).b;
    };
    Route(Bytes().u8(0x78).u16(0).u32(0x00000970).u16(400).u16(1041).u16(1057).u8(0).u8(2).u16(0).u8(0).u8(0xFD)
              .u32(0).var());
    auto* m = static_cast<CMobile*>(Find(0x970));
    ASSERT_NE(m, nullptr);
    showCriminalWarning = 1;
    EXPECT_EQ(m->notoriety, -3);
    EXPECT_EQ(GetNotorietyHue(m), 0);
    EXPECT_EQ(showCriminalWarning, 1);
    Route(moving(0xC9));  // -55, not 201 (which would read as notoriety 1)
    EXPECT_EQ(m->notoriety, -55);
    EXPECT_EQ(GetNotorietyHue(m), 0);
    EXPECT_EQ(showCriminalWarning, 1);
    Route(moving(105));
    EXPECT_EQ(GetNotorietyHue(m), 144);
    EXPECT_EQ(showCriminalWarning, 0);
    Route(Bytes().u8(0x22).u8(1).u8(0xFE).b);
    EXPECT_EQ(pPlayerObject->notoriety, -2);
    showCriminalWarning = 1;
}

// A mobile reported (or moved) out of range 18 is released by the message itself.
TEST_F(WorldPackets, MobileReportedOutOfRangeIsReleased) {
    Route(Bytes().u8(0x78).u16(0).u32(0x00000980).u16(400).u16(kCenterX + 19).u16(kCenterY).u8(0).u8(2).u16(0)
              .u8(0).u8(1).u32(0x40000981).u16(0x1517).u8(5).u32(0).var());
    EXPECT_EQ(Find(0x980), nullptr);
    EXPECT_EQ(Find(0x40000981), nullptr);  // no wearer: the record is only read
    Route(Bytes().u8(0x78).u16(0).u32(0x00000982).u16(400).u16(kCenterX + 18).u16(kCenterY).u8(0).u8(2).u16(0)
              .u8(0).u8(1).u32(0).var());
    ASSERT_NE(Find(0x982), nullptr);
    // Its last queued step decides: a step to x + 19 takes it out of range.
    Route(Bytes().u8(0x77).u32(0x00000982).u16(400).u16(kCenterX + 19).u16(kCenterY).u8(0).u8(2).u16(0).u8(0).u8(1).b);
    EXPECT_EQ(Find(0x982), nullptr);
}

// The speech types that need a speaker: an unknown one gives a system line, an ignored one
// nothing (broadcasts apart); 6 is a label, 7 replaces the older texts, 10 keeps its text.
TEST_F(WorldPackets, AsciiMessageTypesWithASpeaker) {
    auto msg = [](uint32_t serial, int type, const std::string& text) {
        return Bytes().u8(0x1C).u16(0).u32(serial).u16(0).u8(type).u16(0x0035).u16(3).text("Bob", 30).cstr(text).var();
    };
    auto texts = [](CObj* o) {
        std::vector<std::string> v;  // newest first
        for (CBarkGump* b = o->barks; b; b = b->older) v.push_back(b->text + (b->IsKept() ? "+" : ""));
        return v;
    };
    for (int type : {6, 7, 10}) {
        TextManager::journal.clear();
        Route(msg(0x00000778u, type, "lost"));  // no such object
        ASSERT_EQ(TextManager::journal.size(), 1u) << type;
        EXPECT_EQ(TextManager::Texts()[0], "lost");
    }
    Route(Bytes().u8(0x1A).u16(0).u32(0x40000021).u16(kStackGraphic).u16(1041).u16(1057).u8(0).var());
    CObj* coin = Find(0x40000021);
    ASSERT_NE(coin, nullptr);
    Route(msg(0x40000021, 0, "one"));
    Route(msg(0x40000021, 10, "kept"));
    Route(msg(0x40000021, 0, "two"));
    EXPECT_EQ(texts(coin), (std::vector<std::string>{"two", "kept+", "one"}));
    Route(msg(0x40000021, 7, "only"));  // the unkept texts go, the kept one stays
    EXPECT_EQ(texts(coin), (std::vector<std::string>{"only", "kept+"}));
    Route(msg(0x40000021, 6, "label"));
    EXPECT_EQ(texts(coin).front(), "label");
    // Each text's journal line uses the prefix up: "Bob: " for speech, "You see: " for labels.
    ASSERT_FALSE(TextManager::journal.empty());
    EXPECT_EQ(TextManager::Texts().back(), "You see: label");
    EXPECT_EQ(TextManager::barkPrefixMode, 1); // back to no prefix after every line
    const std::vector<std::string> journalTexts = TextManager::Texts();
    EXPECT_EQ(std::count(journalTexts.begin(), journalTexts.end(), "Bob: kept"), 1);

    // An ignored speaker: nothing for every type but the broadcast.
    const int savedIgnored = CApp::numIgnored;
    CApp::ignoreSerials[0] = 0x40000021;
    CApp::numIgnored = 1;
    const size_t before = texts(coin).size();
    for (int type : {0, 2, 3, 4, 6, 7, 8, 9, 10}) {
        TextManager::journal.clear();
        Route(msg(0x40000021, type, "hush"));
        EXPECT_TRUE(TextManager::journal.empty()) << type;
    }
    EXPECT_EQ(texts(coin).size(), before);
    EXPECT_EQ(texts(coin).front(), "label");
    TextManager::journal.clear();
    Route(msg(0x40000021, 1, "all hear"));
    ASSERT_EQ(TextManager::journal.size(), 1u);
    EXPECT_EQ(TextManager::Texts()[0], "Bob: all hear");
    CApp::numIgnored = savedIgnored;
    CApp::ignoreSerials[0] = 0;
}

// Skill names: at most 49 are kept, each cut to its 80-byte slot, and the count never runs
// past what the packet holds.
TEST_F(WorldPackets, SkillNamesStayInsideTheirTable) {
    char sentinel[80];
    std::memcpy(sentinel, skillNames[kMaxSkills - 1], sizeof sentinel);
    Bytes b;
    b.u8(0x3A).u16(0).u8(254).u16(60);
    for (int i = 0; i < 60; ++i) b.u8(1).u8(100).text(std::string(100, char('A' + i % 26)), 100);
    Route(b.var());
    EXPECT_EQ(numSkills, kMaxSkills - 1);
    EXPECT_EQ(std::string(skillNames[0]), std::string(79, 'A'));
    EXPECT_EQ(std::string(skillNames[48]), std::string(79, char('A' + 48 % 26)));
    EXPECT_EQ(std::memcmp(skillNames[kMaxSkills - 1], sentinel, sizeof sentinel), 0);
    // A name whose length runs past the packet ends the list there.
    Route(Bytes().u8(0x3A).u16(0).u8(254).u16(3).u8(1).u8(3).text("Bow", 3).u8(1).u8(200).text("Axe", 3).var());
    EXPECT_EQ(numSkills, 1);
    EXPECT_STREQ(skillNames[0], "Bow");
}
