// The game-state and effect packet handlers, fed packets built byte by byte from their layouts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Config.h"
#include "core/ExitPath.h"
#include "core/Version.h"
#include "gump/CWaitingGump.h"
#include "gump/ShowWaitingGump.h"
#include "login/CLoginGump.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "net/PacketManagerRecvState.h"
#include "render/CircleTrans.h"
#include "render/GraphicManager.h"
#include "support/WorldFixture.h"
#include "windows/CMapGump.h"
#include "windows/CPaperdollGump.h"
#include "windows/CStatusGump.h"
#include "windows/GameAreaEdgeGumps.h"
#include "world/CMobile.h"
#include "world/CSequence.h"
#include "world/WeatherManager.h"

using namespace nvtest;

namespace {

constexpr uint32_t kMobileSerial = 0x00000200u;
constexpr uint32_t kItemSerial = 0x40000300u;

class StateHandlers : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        PacketManager::RegisterStateHandlers();
        sequencing = 0;
        currentSequence = nullptr;
        SoundManager::ambientSound = -1;
        SoundManager::lastSoundAt[0] = -1;
        SoundManager::soundsAtPlayed = 0;
        CApp::inGame = 0;
        CApp::defaultChar = 0;
        CApp::warModeBytes[0] = 0, CApp::warModeBytes[1] = 0, CApp::warModeBytes[2] = 4;
        CApp::pendingWarMode = -1;
        chatFeatureEnabled = 0;
        // A mobile and an item near the player.
        Route(Bytes().u8(0x78).u16(0).u32(kMobileSerial).u16(400).u16(kCenterX + 2).u16(kCenterY).u8(0).u8(2)
                  .u16(0).u8(0).u8(1).u32(0).var());
        Route(Bytes().u8(0x1A).u16(0).u32(kItemSerial).u16(kStackGraphic).u16(kCenterX + 1).u16(kCenterY).u8(0).var());
        problems.clear();
    }
    void TearDown() override {
        // A recording left open by a test is not played.
        if (sequencing && currentSequence) delete currentSequence;
        sequencing = 0;
        currentSequence = nullptr;
        WorldFixture::TearDown();
    }
    static CMobile* Mobile() { return static_cast<CMobile*>(Find(kMobileSerial)); }
    static CWaitingGump* Box() { return dynamic_cast<CWaitingGump*>(CGumpManager::modalGump); }
    static std::string BoxText() { return Box() ? Box()->text : std::string(); }
    // 0x54 with the place 1000, 1001, 5.
    static std::vector<uint8_t> Sound(int mode, int id) {
        return Bytes().u8(0x54).u8(mode).u16(id).u16(0).u16(1000).u16(1001).u16(5).b;
    }
    static std::vector<uint8_t> Effect(uint8_t id, int type, uint32_t source, uint32_t target) {
        Bytes b;
        b.u8(id).u8(type).u32(source).u32(target).u16(0x36D4).u16(1000).u16(1001).u8(uint8_t(-3))
            .u16(1010).u16(1011).u8(7).u8(5).u8(9).u8(0).u8(1).u8(1).u8(0);
        if (id == 0xC0) b.u32(0x00000481).u32(3);
        return b.b;
    }
};

TEST_F(StateHandlers, EveryIdIsRoutedHereWithoutTakingOthers) {
    const uint8_t mine[] = {0x38, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x4E, 0x53, 0x54, 0x55, 0x57,
                            0x5B, 0x65, 0x6D, 0x6E, 0x70, 0x72, 0x7B, 0x92, 0x94, 0xB9, 0xBD, 0xBE, 0xC0};
    for (uint8_t id : mine) EXPECT_NE(PacketDispatch::Get(id), nullptr) << int(id);
    // The world handlers keep their own ids.
    EXPECT_EQ(PacketDispatch::Get(0x1B), &PacketManager::HandleLoginConfirm);
    EXPECT_EQ(PacketDispatch::Get(0x4F), &PacketManager::HandleGlobalLight);
}

TEST_F(StateHandlers, ClockWeatherMusicAndFeatures) {
    Route(Bytes().u8(0x5B).u8(23).u8(59).u8(250).b);  // unchecked: 250 seconds stays 250
    EXPECT_EQ(CApp::gameHour, 23);
    EXPECT_EQ(CApp::gameMinute, 59);
    EXPECT_EQ(CApp::gameSecond, 250);

    Route(Bytes().u8(0x65).u8(1).u8(40).u8(uint8_t(-12)).b);
    EXPECT_EQ(WeatherManager::weatherType, 1);

    MusicManager::requestedSong = -1;
    Route(Bytes().u8(0x6D).u16(0x0007).b);
    EXPECT_EQ(MusicManager::requestedSong, 7);

    Route(Bytes().u8(0xB9).u16(0x8001).b);
    EXPECT_EQ(IsChatFeatureEnabled(), 1);
    Route(Bytes().u8(0xB9).u16(0xFFFE).b);  // only bit 0 counts
    EXPECT_EQ(IsChatFeatureEnabled(), 0);
}

TEST_F(StateHandlers, WarModeBytesGoBackWhereTheyCame) {
    Route(Bytes().u8(0x72).u8(1).u8(1).u8(2).u8(3).b);
    EXPECT_TRUE(pPlayerObject->warMode);
    sent.clear();
    CApp::RequestWarMode(0);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 5u);
    EXPECT_EQ(sent[0][0], 0x72);
    EXPECT_EQ(sent[0][1], 0);
    EXPECT_EQ(sent[0][2], 1);
    EXPECT_EQ(sent[0][3], 2);
    EXPECT_EQ(sent[0][4], 3);
    Route(Bytes().u8(0x72).u8(0).u8(1).u8(2).u8(3).b);
    EXPECT_FALSE(pPlayerObject->warMode);
}

// The server's war mode redraws the player: its figure is listed again, its status window
// repaints in full and its paperdoll shows the war-mode button of the new mode. A request
// clears the highlight of the object under the pointer.
TEST_F(StateHandlers, WarModeRedrawsThePlayerAndItsWindows) {
    auto* status = new CStatusGump(pPlayerObject);
    auto* doll = new CPaperdollGump(0, 0, nullptr, pPlayerObject, 0, 10, 10, "me", 0);
    auto* other = new CStatusGump(nullptr);
    CGumpManager::AddGump(status, nullptr, 0);
    CGumpManager::AddGump(doll, nullptr, 0);
    CGumpManager::AddGump(other, nullptr, 0);
    // Each window paints itself once when it is made; the counts below are the repaints since.
    const int statusBefore = status->redraws, otherBefore = other->redraws;
    ASSERT_TRUE(pPlayerObject->inDrawList);
    pPlayerObject->screenRect = ClipRect{-7, -7, -7, -7}; // recomputed when listed again
    Route(Bytes().u8(0x72).u8(1).u8(0).u8(0).u8(0).b);
    EXPECT_TRUE(pPlayerObject->warMode);
    EXPECT_TRUE(pPlayerObject->inDrawList);
    EXPECT_NE(pPlayerObject->screenRect.left, -7);
    EXPECT_EQ(status->redraws, statusBefore + 1);
    EXPECT_EQ(other->redraws, otherBefore);
    EXPECT_EQ(std::vector<int>(doll->warButtonArt, doll->warButtonArt + 3), (std::vector<int>{2024, 2025, 2026}));
    Route(Bytes().u8(0x72).u8(0).u8(0).u8(0).u8(0).b);
    EXPECT_EQ(std::vector<int>(doll->warButtonArt, doll->warButtonArt + 3), (std::vector<int>{2021, 2022, 2023}));
    EXPECT_EQ(status->redraws, statusBefore + 2);

    CMapGump view;
    CGump* savedView = GraphicManager::pMapGump;
    GraphicManager::pMapGump = &view;
    CObj* marked = CObjectManager::worldObjects.head;
    ASSERT_NE(marked, nullptr);
    view.onObj = marked; // the view keeps the object it marks
    CApp::RequestWarMode(1);
    EXPECT_EQ(view.onObj, nullptr);
    GraphicManager::pMapGump = savedView;
    delete status;
    delete doll;
    delete other;
}

TEST_F(StateHandlers, VersionRequestAndCheckAnswers) {
    const std::string version = clientVersionText;
    // Whatever the request holds, the answer is the client's own text and its NUL.
    for (const std::string& payload : {std::string(), std::string("9.9.9 from the server")}) {
        sent.clear();
        Route(Bytes().u8(0xBD).u16(0).cstr(payload).var());
        ASSERT_EQ(sent.size(), 1u);
        const std::vector<uint8_t>& p = sent[0];
        ASSERT_EQ(p.size(), 3 + version.size() + 1);
        EXPECT_EQ(p[0], 0xBD);
        EXPECT_EQ((p[1] << 8) | p[2], int(p.size()));
        EXPECT_EQ(std::string(p.begin() + 3, p.end() - 1), version);
        EXPECT_EQ(p.back(), 0);
    }
    sent.clear();
    Route(Bytes().u8(0xBE).u16(0).u8(0xDE).u8(0xAD).u8(0x01).u8(0x02).var());
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t>& p = sent[0];
    ASSERT_EQ(p.size(), 7 + version.size() + 1);
    EXPECT_EQ(p[0], 0xBE);
    EXPECT_EQ(p[3], 0xDE);
    EXPECT_EQ(p[4], 0xAD);
    EXPECT_EQ(p[5], 0x01);
    EXPECT_EQ(p[6], 0x02);
    EXPECT_EQ(std::string(p.begin() + 7, p.end() - 1), version);
    // A check too short for its four bytes is dropped, not answered.
    sent.clear();
    Route(Bytes().u8(0xBE).u16(0).u8(0xDE).var());
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(problems.empty());
}

TEST_F(StateHandlers, PersonalLightAndAnimationNeedKnownObjects) {
    pPlayerObject->personalLight = 0;
    Route(Bytes().u8(0x4E).u32(kPlayerSerial).u8(9).b);
    EXPECT_EQ(pPlayerObject->personalLight, 9);
    Route(Bytes().u8(0x4E).u32(0x0BADBEEF).u8(3).b);  // unknown: nothing
    EXPECT_EQ(pPlayerObject->personalLight, 9);

    auto anim = [](uint32_t serial) {
        return Bytes().u8(0x6E).u32(serial).u16(12).u16(7).u16(2).u8(1).u8(0).u8(3).b;
    };
    Route(anim(kMobileSerial));
    CMobile* m = Mobile();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->actionRunning, 1);
    EXPECT_EQ(m->action, 12);
    EXPECT_EQ(m->groupFrameCount, 7);
    EXPECT_EQ(m->actionRepeatCount, 2);
    EXPECT_EQ(m->actionBackward, 1);
    EXPECT_EQ(m->actionBounce, 0);
    EXPECT_EQ(m->actionDelay, 3);
    EXPECT_EQ(m->actionFrame, 6);  // backwards starts at the last frame
    // An item or an unknown serial changes nothing and crashes nothing.
    Route(anim(kItemSerial));
    Route(anim(0x0BADBEEF));
}

TEST_F(StateHandlers, SoundsAmbientPositionalAndTheLastId) {
    Route(Sound(0, 900));  // ambient: any id, the place ignored
    EXPECT_EQ(SoundManager::ambientSound, 900);
    EXPECT_EQ(SoundManager::soundsAtPlayed, 0);
    Route(Sound(1, 654));
    EXPECT_EQ(SoundManager::soundsAtPlayed, 1);
    EXPECT_EQ(SoundManager::lastSoundAt[0], 654);
    EXPECT_EQ(SoundManager::lastSoundAt[1], 1000);
    EXPECT_EQ(SoundManager::lastSoundAt[2], 1001);
    EXPECT_EQ(SoundManager::lastSoundAt[3], 5);
    Route(Sound(2, 655));  // above the last sound: ignored
    EXPECT_EQ(SoundManager::soundsAtPlayed, 1);
}

TEST_F(StateHandlers, SequenceOpenCloseAndItsMessages) {
    Route(Bytes().u8(0x7B).u8(3).b);
    EXPECT_EQ(BoxText(), recvstate::kNotSequencing);
    EXPECT_EQ(sequencing, 0);
    EXPECT_EQ(currentSequence, nullptr);
    delete CGumpManager::modalGump;

    Route(Bytes().u8(0x7B).u8(0).b);
    ASSERT_EQ(sequencing, 1);
    CSequence* recording = currentSequence;
    ASSERT_NE(recording, nullptr);
    Route(Bytes().u8(0x7B).u8(0).b);
    EXPECT_EQ(BoxText(), recvstate::kAlreadySequencing);
    EXPECT_EQ(Box()->large, 0);
    EXPECT_EQ(Box()->busy, 0) << "a message box: OK, no cancel";
    EXPECT_EQ(sequencing, 1);
    EXPECT_EQ(currentSequence, recording);  // the recording goes on
    delete CGumpManager::modalGump;

    // Closed without an entry: deleted at once, nothing plays.
    const long before = SoundManager::soundsAtPlayed;
    Route(Bytes().u8(0x7B).u8(2).b);
    EXPECT_EQ(sequencing, 0);
    EXPECT_EQ(currentSequence, nullptr);
    EXPECT_FALSE(CSequence::IsLive(recording));
    EXPECT_EQ(SoundManager::soundsAtPlayed, before);
}

TEST_F(StateHandlers, RecordingStoresSoundsActionsAndEffects) {
    Route(Bytes().u8(0x7B).u8(0).b);
    ASSERT_NE(currentSequence, nullptr);
    CSequence* s = currentSequence;
    Route(Sound(1, 654));   // recorded as kind 8
    Route(Sound(1, 655));   // ignored
    Route(Sound(0, 77));    // ambient: at once, recording or not
    EXPECT_EQ(SoundManager::ambientSound, 77);
    EXPECT_EQ(SoundManager::soundsAtPlayed, 0);
    Route(Bytes().u8(0x6E).u32(kMobileSerial).u16(12).u16(7).u16(1).u8(0).u8(0).u8(3).b);
    EXPECT_EQ(Mobile()->actionRunning, 0);  // recorded, not started
    Route(Effect(0x70, 0, kItemSerial, kMobileSerial));  // an item as the source: from its place
    Route(Effect(0xC0, 0, kMobileSerial, 0x0BADBEEF));   // unknown target: to the place
    Route(Effect(0x70, 2, 0, 0));

    struct Want {
        int kind;
        size_t length;
    } want[] = {{8, 8}, {7, 0}, {4, 0}, {5 + 9, 0}, {0, 0}};
    SequenceEntry* e = s->firstEntry;
    for (const Want& w : want) {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind, w.kind);
        if (w.length) {
            EXPECT_EQ(e->length, w.length);
        }
        e = e->next;
    }
    EXPECT_EQ(e, nullptr);
    // The sound entry: id, x, y, z as four u16.
    uint16_t sound[4];
    std::memcpy(sound, s->firstEntry->data, sizeof sound);
    EXPECT_EQ(sound[0], 654);
    EXPECT_EQ(sound[1], 1000);
    EXPECT_EQ(sound[2], 1001);
    EXPECT_EQ(sound[3], 5);
}

TEST_F(StateHandlers, ClosedSequenceOfSoundsPlaysEachRepetition) {
    Route(Bytes().u8(0x7B).u8(0).b);
    CSequence* s = currentSequence;
    Route(Sound(1, 10));
    Route(Sound(1, 11));
    Route(Bytes().u8(0x7B).u8(3).b);
    EXPECT_EQ(sequencing, 0);
    // Sounds end at once: all three repetitions of both, then the sequence is gone.
    EXPECT_EQ(SoundManager::soundsAtPlayed, 6);
    EXPECT_EQ(SoundManager::lastSoundAt[0], 11);
    EXPECT_FALSE(CSequence::IsLive(s));
}

// ---- error codes

struct ErrorCase {
    int code;
    bool selection;  // the character selection screen is open
    const char* text;
    int logOut;
    bool ownerIsAccountLogin;
};

TEST_F(StateHandlers, ErrorCodesShowTheirBoxes) {
    const ErrorCase cases[] = {
        {0, true, recvstate::kIncorrectPassword, 0, false},
        {0, false, recvstate::kIncorrectPasswordClosing, 1, false},
        {2, true, recvstate::kCharacterExists, 0, false},
        {5, true, recvstate::kAlreadyOnline, 0, false},
        {6, true, recvstate::kSyncError, 0, false},
        {7, true, recvstate::kIdleWarning, 0, false},
        {3, true, recvstate::kCouldNotAttach, 0, false},
        {4, true, recvstate::kCouldNotAttach, 0, false},
        {200, true, recvstate::kCouldNotAttach, 0, false},
        {200, false, recvstate::kCouldNotAttach, 0, true},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.code);
        auto* acct = new CGump;
        CGumpManager::AddGump(acct, nullptr, 0);
        CGumpManager::acctLoginGump = acct;
        CLoginGump* select = nullptr;
        if (c.selection) {
            select = new CLoginGump;
            CGumpManager::AddGump(select, nullptr, 0);
            CGumpManager::playCharGump = select;
        }
        // The login-side gumps that go first.
        CGump* waiting = new CGump;
        CGump* creation = new CGump;
        CGump* city = new CGump;
        CGump* tutorial = new CGump;
        for (CGump* g : {waiting, creation, city, tutorial}) CGumpManager::AddGump(g, nullptr, 0);
        CGumpManager::waitingGump = waiting;
        CGumpManager::charCreationGump = creation;
        CGumpManager::cityChoiceGump = city;
        CGumpManager::tutorialGump = tutorial;

        Route(Bytes().u8(0x53).u8(c.code).b);
        EXPECT_EQ(CGumpManager::waitingGump, nullptr);
        EXPECT_EQ(CGumpManager::charCreationGump, nullptr);
        EXPECT_EQ(CGumpManager::cityChoiceGump, nullptr);
        // The tutorial goes with "already online" and with "already exists" (its arrows would
        // only send the refused name again, and the map under it is gone).
        EXPECT_EQ(CGumpManager::tutorialGump == nullptr, c.code == 5 || c.code == 2);
        ASSERT_NE(Box(), nullptr);
        EXPECT_EQ(Box()->text, c.text);
        EXPECT_EQ(Box()->large, 1) << "a message box of the login steps";
        EXPECT_EQ(Box()->busy, 0);
        EXPECT_EQ(Box()->logOutOnOk, c.logOut);
        EXPECT_EQ(Box()->owner, c.ownerIsAccountLogin ? acct : static_cast<CGump*>(select));
        while (CGumpManager::firstGump) delete CGumpManager::firstGump;
    }
}

TEST_F(StateHandlers, ErrorCodeOneRemovesTheCharacterOrEndsTheProgram) {
    for (int start : {0, 2}) {
        auto* select = new CLoginGump;
        select->AddCharacter("First", "", 0);
        select->AddCharacter("Second", "", 1);
        select->AddCharacter("Third", "", 2);
        CGumpManager::AddGump(select, nullptr, 0);
        CGumpManager::playCharGump = select;
        CApp::defaultChar = start;
        Route(Bytes().u8(0x53).u8(1).b);
        EXPECT_EQ(select->Count(), 2);
        EXPECT_EQ(CApp::defaultChar, start == 0 ? 0 : 1);
        EXPECT_EQ(select->characters[0].name, start == 0 ? "Second" : "First");
        EXPECT_EQ(BoxText(), recvstate::kCharacterGone);
        while (CGumpManager::firstGump) delete CGumpManager::firstGump;
    }
    // Without the selection screen: the error box, then the program ends with a failure code.
    int exitCode = -1;
    nvSetExitHook([](int code, bool) { throw code; });
    try {
        Route(Bytes().u8(0x53).u8(1).b);
    } catch (int code) {
        exitCode = code;
    }
    nvSetExitHook(nullptr);
    EXPECT_EQ(exitCode, kFatalExitCode);
}

// ---- the login complete

// What the enter-world set-up needs around it, for the life of the object: a game view of its
// own, a windowed display, and a configuration folder whose nv.cfg sets SoundVol=42.
struct EnterWorldStage {
    EnterWorldStage() {
        GraphicManager::pMapGump = view;
        fullScreenActive = 0;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "nv.cfg") << "SoundVol=42\r\n";
        SetConfigFolderForTests(dir.string());
    }
    ~EnterWorldStage() {
        SetConfigFolderForTests("");
        std::filesystem::remove_all(dir);
        fullScreenActive = savedFull;
        GraphicManager::pMapGump = savedView;
        delete view;
        CApp::inGame = 0;
    }
    CMapGump* view = new CMapGump;
    CGump* savedView = GraphicManager::pMapGump;
    const int savedFull = fullScreenActive;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("nv-state-" + std::to_string(::getpid()));
};

TEST_F(StateHandlers, LoginCompleteEntersTheWorld) {
    EnterWorldStage stage;
    auto* tutorial = new CGump;
    auto* acct = new CGump;
    for (CGump* g : {static_cast<CGump*>(tutorial), acct}) CGumpManager::AddGump(g, nullptr, 0);
    CGumpManager::tutorialGump = tutorial;
    CGumpManager::acctLoginGump = acct;
    CGumpManager::windowStateDefault = 1;
    CApp::allowWindowResize = 0;
    const long edges = gameAreaEdgeRecreations;
    // The configuration is read again: a value changed in the file since the start applies.
    CApp::soundVol = 255;

    try {
        Route(Bytes().u8(0x55).b);
    } catch (int code) {
        ADD_FAILURE() << code << (problems.empty() ? "" : problems.back());
    }
    EXPECT_EQ(CApp::soundVol, 42);
    EXPECT_EQ(CApp::inGame, 1);
    EXPECT_EQ(CApp::allowWindowResize, 1);
    EXPECT_TRUE(stage.view->inputEnabled);
    EXPECT_EQ(CGumpManager::tutorialGump, nullptr);
    EXPECT_EQ(CGumpManager::acctLoginGump, nullptr);  // the login screens are closed
    EXPECT_EQ(gameAreaEdgeRecreations, edges + 1);
    const int w = GraphicManager::getGameplayWindowPixelWidth();
    const int h = GraphicManager::getGameplayWindowPixelHeight();
    EXPECT_EQ(CircleTrans::centerX, w / 2);
    EXPECT_EQ(CircleTrans::centerY, h / 2 - 5);
}

// A message still up when the login completes would be closed unread by the set-up: the world
// waits for its OK. A busy box (no message to read) holds nothing back.
TEST_F(StateHandlers, LoginCompleteWaitsForTheOkOfAMessageStillUp) {
    EnterWorldStage stage;
    ShowWaitingGump(recvstate::kCharacterExists, nullptr, 1, 0, 0);
    CWaitingGump* box = Box();
    ASSERT_NE(box, nullptr);
    Route(Bytes().u8(0x55).b);
    EXPECT_EQ(CApp::inGame, 0);
    EXPECT_FALSE(stage.view->inputEnabled);
    ASSERT_EQ(Box(), box);  // the same message, still modal
    EXPECT_EQ(BoxText(), recvstate::kCharacterExists);
    // A second login complete while it waits puts up nothing more.
    Route(Bytes().u8(0x55).b);
    int boxes = 0;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) boxes += g->IsWaitingGump();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(CApp::inGame, 0);
    box->PressOk();
    EXPECT_EQ(CGumpManager::modalGump, nullptr);
    EXPECT_EQ(CApp::inGame, 1);
    EXPECT_TRUE(stage.view->inputEnabled);
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) EXPECT_FALSE(g->IsWaitingGump());

    CApp::inGame = 0;
    stage.view->inputEnabled = false;
    auto* busy = new CWaitingGump(-1, -1, "Creating character... ", nullptr, 1, 1, 0, 0);
    CGumpManager::AddGump(busy, nullptr, 0);
    CGumpManager::modalGump = busy;
    Route(Bytes().u8(0x55).b);
    EXPECT_EQ(CApp::inGame, 1);
    EXPECT_TRUE(stage.view->inputEnabled);
}

// ---- lengths

TEST_F(StateHandlers, ShortPacketsAreDroppedWithAReport) {
    const uint8_t ids[] = {0x38, 0x4E, 0x53, 0x54, 0x5B, 0x65, 0x6D, 0x6E, 0x70, 0x72, 0x7B, 0xB9, 0xC0, 0x57};
    for (uint8_t id : ids) {
        problems.clear();
        uint8_t p[1] = {id};
        PacketDispatch::Route(p, 1);
        EXPECT_FALSE(problems.empty()) << int(id);
    }
    EXPECT_EQ(CApp::gameHour, CApp::gameHour);  // nothing read past the one byte (ASan watches)
    EXPECT_EQ(currentSequence, nullptr);
    EXPECT_EQ(CGumpManager::modalGump, nullptr);
}

TEST_F(StateHandlers, ConsumedIdsChangeNothing) {
    const int before = CApp::gameHour;
    for (uint8_t id : {0x3E, 0x40, 0x43, 0x44, 0x45}) {
        std::vector<uint8_t> p(id == 0x3E ? 37 : id == 0x40 ? 201 : id == 0x43 ? 553 : id == 0x44 ? 713 : 5, 0xFF);
        p[0] = id;
        Route(p);
    }
    for (uint8_t id : {0x3F, 0x41, 0x42, 0x92, 0x94}) Route(Bytes().u8(id).u16(0).u32(0xFFFFFFFF).var());
    Route(std::vector<uint8_t>(110, 0x57));
    EXPECT_EQ(CApp::gameHour, before);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
