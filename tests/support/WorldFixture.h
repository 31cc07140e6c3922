/*
 * Builds the global state that object and packet code works on, and takes it down again after each
 * test. SetUp installs the report hooks first, then the tile tables, the player, the font and the
 * packet handlers; TearDown releases windows and objects before the tables and hooks they may
 * still use. Tests build packets with Bytes, pass them to Route, and then look at the objects, the
 * journal or the captured vectors. Nearly all of this state is global, so a derived fixture has to
 * call both base methods.
 */
#pragma once
// A small world for the object manager and world packet tests: zero-filled tiledata tables
// with a few records set, the player's mobile at the map centre, captured reports, sent
// packets and journal lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "render/FontManager.h"
#include "support/SystemMessageFont.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"

namespace nvtest {

constexpr uint32_t kPlayerSerial = 0x00000100u;
// The map centre and the player share this tile, so an item sent to 1041, 1057 lies one tile away
// on each axis.
constexpr int kCenterX = 1040, kCenterY = 1056;
constexpr uint16_t kContainerGraphic = 0x0E75;
constexpr uint16_t kStackGraphic = 0x0EED;
constexpr uint16_t kMapGraphic = 0x14EB;

class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Only errors and warnings are kept, so a test can expect problems to be empty while other
        // reports pass unnoticed. The hooks capture this, which is why TearDown has to remove them
        // before the fixture goes away.
        NVReport::setSink([this](NVReportLevel l, const std::string& t) {
            if (l == NVREPORT_ERROR || l == NVREPORT_WARNING) problems.push_back(t);
        });
        NVReport::setBoxHook([this](const std::string& t, const std::string&) { boxes.push_back(t); });
        // Turns a program exit into a thrown int, so the test process survives and a test can
        // catch the exit code.
        NVReport::setExitHook([](int code) { throw code; });
        // Tables left by earlier code are freed before the pointers are overwritten. The empty
        // parentheses below zero every record, so a graphic without a SetItem call has no flags
        // and no name.
        CObjectManager::FreeTileData();
        CObjectManager::landTileData = new LandTileData[CObjectManager::kTileRecords]();
        CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
        SetItem(kContainerGraphic, 0x200000, "backpack");
        SetItem(kStackGraphic, 0x800, "gold coin%s%");
        SetItem(kMapGraphic, 0x100000, "map");
        MapManager::centerX = kCenterX;
        MapManager::centerY = kCenterY;
        CApp::playerSerial = kPlayerSerial;
        CApp::showTips = 0;
        CApp::enableMessenger = 0;
        CApp::showIncomingNames = 0;
        CApp::statReport = 1;
        pPlayerObject = new CPlayerMobile(kPlayerSerial, 400, 0);
        pPlayerObject->AddToWorld(kCenterX, kCenterY, 0);
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(LoadSystemMessageFont());
        TextManager::journal.clear();
        TextManager::barkPrefixMode = 0;
        TextManager::speakerName[0] = 0;
        PacketManager::setSendHook([this](const uint8_t* p, size_t n) { sent.emplace_back(p, p + n); });
        // Handlers are cleared before the world set is registered, so none from an earlier test
        // stay active. Derived fixtures add theirs after this SetUp.
        PacketDispatch::Reset();
        PacketManager::RegisterWorldHandlers();
        holdingItem = 0;
        heldItem = HeldItem{};
    }
    void TearDown() override {
        while (CGumpManager::firstGump) delete CGumpManager::firstGump;
        // Each pass starts again from the head, because releasing a container also removes its
        // contents and a remembered next object could be gone. The player is stepped over and
        // released last, after the loop.
        for (;;) {
            CDynamicObj* o = CObjectManager::allObjects.head;
            while (o && o == pPlayerObject) o = LiveLink(o->allLinks.next);
            if (!o) break;
            o->Release();  // contents and worn items go with it
        }
        if (pPlayerObject) pPlayerObject->Release();
        pPlayerObject = nullptr;
        FreeSavedBarks();
        PacketManager::setSendHook(nullptr);
        PacketDispatch::Reset();
        CObjectManager::FreeTileData();
        FontManager::clearFonts();
        NVReport::setSink(nullptr);
        NVReport::setBoxHook(nullptr);
        NVReport::setExitHook(nullptr);
    }

    // Changes only the flags and name of a record in the present table, so it needs SetUp's
    // allocation and a graphic below kTileRecords.
    static void SetItem(int graphic, uint32_t flags, const char* name) {
        StaticTileData& r = CObjectManager::itemTileData[graphic];
        r.flags = flags;
        std::strncpy(r.name, name, sizeof r.name);
    }
    // Routes a packet through the dispatcher as the connection would.
    static void Route(std::vector<uint8_t> p) { PacketDispatch::Route(p.data(), int(p.size())); }
    static CObj* Find(uint32_t serial) { return CObjectManager::GetObjectBySerial(serial); }
    // Matches any part of a line, so a short text can also be found inside a longer, unrelated
    // message.
    bool JournalHas(const std::string& line) const {
        for (const std::string& l : TextManager::Texts())
            if (l.find(line) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> problems;
    std::vector<std::string> boxes;
    std::vector<std::vector<uint8_t>> sent;
};

// Big-endian byte building for hand-made packets.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes& u8(uint32_t v) { b.push_back(uint8_t(v)); return *this; }
    // High byte first; u8 keeps the low 8 bits, so u16(0x0E75) appends 0E 75.
    Bytes& u16(uint32_t v) { return u8(v >> 8).u8(v); }
    Bytes& u32(uint32_t v) { return u16(v >> 16).u16(v); }
    // Writes exactly width bytes: text("Bob", 5) gives 42 6F 62 00 00. Longer text is cut, and
    // text that fills the width gets no closing zero.
    Bytes& text(const std::string& s, size_t width) {
        for (size_t i = 0; i < width; ++i) u8(i < s.size() ? uint8_t(s[i]) : 0);
        return *this;
    }
    Bytes& cstr(const std::string& s) {
        for (char c : s) u8(uint8_t(c));
        return u8(0);
    }
    // Fills bytes 1-2 with the total length (a variable packet).
    std::vector<uint8_t> var() const {
        // Works on a copy, so the builder can be extended and used again. The id and two
        // placeholder bytes must already be there, as in u8(0x71).u16(0); a total of 300 bytes is
        // written as 01 2C.
        std::vector<uint8_t> v = b;
        v[1] = uint8_t(v.size() >> 8);
        v[2] = uint8_t(v.size());
        return v;
    }
};

}  // namespace nvtest
