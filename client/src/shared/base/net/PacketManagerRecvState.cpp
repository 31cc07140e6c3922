// Game-state and effect packets: the walk-to order, personal light, clock, weather, sounds,
// music, mobile actions, graphical effects, war mode, sequences, and the ids consumed without
// effect.
#include "net/PacketManagerRecvState.h"

#include <cstring>

#include "core/CApp.h"
#include "core/NVReport.h"
#include "gump/ShowWaitingGump.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "net/PacketManagerRecvWorld.h"
#include "world/CMissileGump.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CSequence.h"
#include "world/PlayerWalk.h"
#include "world/WeatherManager.h"

using recvworld::Fields;
using recvworld::Find;
using recvworld::FindMobile;
using recvworld::Need;

// ---- 0x38
void PacketManager::HandlePathfind(uint8_t* packet, int length) {
    // The length counts the id byte, so 7 covers the id at offset 0 and three 16-bit values at 1,
    // 3 and 5. Every handler here that reads fields calls Need first and returns when it fails.
    if (!Need(packet, length, 7, "HandlePathfind")) return;
    Fields f(packet, length);
    PathfindTo(f.U16(1), f.U16(3), f.U16(5));
}

// ---- ids the client consumes without effect; the framing cut them by their lengths.
void PacketManager::HandleIgnored3E(uint8_t*, int) {}
void PacketManager::HandleIgnored3F(uint8_t*, int) {}
void PacketManager::HandleIgnored40(uint8_t*, int) {}
void PacketManager::HandleTileDataUpdate(uint8_t*, int) {}
void PacketManager::HandleArtUpdate(uint8_t*, int) {}
void PacketManager::HandleIgnored43(uint8_t*, int) {}
void PacketManager::HandleIgnored44(uint8_t*, int) {}
void PacketManager::HandleIgnored45(uint8_t*, int) {}
void PacketManager::HandleMultiDataUpdate(uint8_t*, int) {}
void PacketManager::HandleSkillsDataUpdate(uint8_t*, int) {}

// ---- 0x57: a region description the client reads and does not use.
void PacketManager::HandleRegionInfo(uint8_t* packet, int length) {
    // The check has no effect on game state: both outcomes end the handler, and a short packet
    // only adds a warning to the log.
    if (!Need(packet, length, 110, "HandleRegionInfo")) return;
}

// ---- 0x4E
void PacketManager::HandlePersonalLight(uint8_t* packet, int length) {
    if (!Need(packet, length, 6, "HandlePersonalLight")) return;
    Fields f(packet, length);
    // A serial that matches no object is ignored silently; the light is not kept for an object
    // that appears later.
    if (CObj* o = Find(f.U32(1))) o->SetPersonalLight(f.U8(5));
}

// ---- 0x5B
void PacketManager::HandleTimeOfDay(uint8_t* packet, int length) {
    if (!Need(packet, length, 4, "HandleTimeOfDay")) return;
    // Plain indexing is enough for single bytes, since Need has shown that offsets 1 to 3 exist.
    CApp::gameHour = packet[1];
    CApp::gameMinute = packet[2];
    CApp::gameSecond = packet[3];
}

// ---- 0x65
void PacketManager::HandleWeather(uint8_t* packet, int length) {
    if (!Need(packet, length, 4, "HandleWeather")) return;
    Fields f(packet, length);
    // The third value is signed, unlike the first two: a byte of 0xF6 arrives as -10.
    WeatherManager::SetWeather(f.U8(1), f.U8(2), f.I8(3));
}

// ---- 0x6D
void PacketManager::HandlePlayMusic(uint8_t* packet, int length) {
    if (!Need(packet, length, 3, "HandlePlayMusic")) return;
    MusicManager::PlaySong(Fields(packet, length).U16(1), 1, 0);
}

// ---- 0x54
void PacketManager::HandlePlaySound(uint8_t* packet, int length) {
    if (!Need(packet, length, 12, "HandlePlaySound")) return;
    Fields f(packet, length);
    const uint16_t sound = f.U16(2);
    // A zero first byte selects the ambient sound. This branch comes before the id limit and the
    // sequence test, so an ambient sound is neither limited to 654 nor recorded.
    if (f.U8(1) == 0) {
        SoundManager::SetAmbientSound(sound);
        return;
    }
    // The limit itself is allowed: 654 goes on, 655 is dropped without a warning.
    if (sound > recvstate::kMaxPositionalSound) return;
    const uint16_t x = f.U16(6), y = f.U16(8), z = f.U16(10);
    // While a sequence is open the sound is stored with its position instead of being played now,
    // so it keeps its place among the recorded entries.
    if (sequencing && currentSequence) {
        SequenceRecordSound(currentSequence, sound, x, y, z);
        return;
    }
    SoundManager::PlaySoundAt(sound, x, y, z, 1, 0, 0, 0);
}

// ---- 0x6E
void PacketManager::HandleCharacterAnimation(uint8_t* packet, int length) {
    if (!Need(packet, length, 14, "HandleCharacterAnimation")) return;
    Fields f(packet, length);
    // Null covers both an unknown serial and an object that is not a mobile; neither can be
    // animated.
    CMobile* m = FindMobile(f.U32(1));
    if (!m) return;
    const int action = f.U16(5), frameCount = f.U16(7), repeatCount = f.U16(9);
    // The packet's order is not the order of the call below: delay is the last byte here, but
    // StartAction takes it third, before repeatCount.
    const int backward = f.U8(11), bounce = f.U8(12), delay = f.U8(13);
    // Recorded instead while a sequence is open (StartAction decides).
    m->StartAction(action, frameCount, delay, repeatCount, backward, bounce);
}

// ---- 0x70 and 0xC0: the same first 28 bytes.
namespace {
// The fields shared by the plain and the hued effect, widened to int. The two mobiles are borrowed
// from the object table and may be null, so the struct should not outlive the handler that filled
// it.
struct EffectFields {
    int type;
    CMobile *source, *target;
    int graphic, srcX, srcY, srcZ, dstX, dstY, dstZ, speed, duration, backwards, bounce, fixedDirection, explode;
};

// Reads up to offset 27 without checking the length, so a caller must have passed Need with at
// least 28 first.
EffectFields ReadEffect(const Fields& f) {
    EffectFields e;
    e.type = f.U8(1);
    // An object that is missing or not a mobile is passed as null: the location is used.
    e.source = FindMobile(f.U32(2));
    e.target = FindMobile(f.U32(6));
    e.graphic = f.U16(10);
    // The map coordinates are unsigned 16-bit values but the height is one signed byte: 0xFB at
    // offset 16 gives -5. This makes each location five bytes, which is why the target's starts at
    // 17.
    e.srcX = f.U16(12), e.srcY = f.U16(14), e.srcZ = f.I8(16);
    e.dstX = f.U16(17), e.dstY = f.U16(19), e.dstZ = f.I8(21);
    e.speed = f.U8(22), e.duration = f.U8(23), e.backwards = f.U8(24), e.bounce = f.U8(25);
    e.fixedDirection = f.U8(26), e.explode = f.U8(27);
    return e;
}
}  // namespace

void PacketManager::HandleGraphicalEffect(uint8_t* packet, int length) {
    if (!Need(packet, length, 28, "HandleGraphicalEffect")) return;
    const EffectFields e = ReadEffect(Fields(packet, length));
    StartGraphicalEffect(e.type, e.source, e.target, e.graphic, e.srcX, e.srcY, e.srcZ, e.dstX, e.dstY, e.dstZ,
                         e.speed, e.duration, e.backwards, e.bounce, e.fixedDirection, e.explode);
}

void PacketManager::HandleHuedEffect(uint8_t* packet, int length) {
    // 36 is the shared 28 bytes plus two 32-bit values at 28 and 32, which are passed on after the
    // shared fields.
    if (!Need(packet, length, 36, "HandleHuedEffect")) return;
    Fields f(packet, length);
    const EffectFields e = ReadEffect(f);
    StartHuedGraphicalEffect(e.type, e.source, e.target, e.graphic, e.srcX, e.srcY, e.srcZ, e.dstX, e.dstY, e.dstZ,
                             e.speed, e.duration, e.backwards, e.bounce, e.fixedDirection, e.explode, f.U32(28),
                             f.U32(32));
}

// ---- 0x72
void PacketManager::HandleWarMode(uint8_t* packet, int length) {
    if (!Need(packet, length, 5, "HandleWarMode")) return;
    // Kept in reverse so that the next request writes them back where they came from.
    CApp::warModeBytes[2] = packet[2];
    CApp::warModeBytes[1] = packet[3];
    CApp::warModeBytes[0] = packet[4];
    // Called last, so that whatever it triggers already finds the three new bytes in place.
    CApp::SetWarMode(packet[1]);
}

// ---- 0x7B
void PacketManager::HandleSequence(uint8_t* packet, int length) {
    if (!Need(packet, length, 2, "HandleSequence")) return;
    // Zero opens a sequence; any other value closes the open one and is handed to Start.
    const uint8_t count = packet[1];
    if (count == 0) {
        // A second opening packet leaves the running sequence and its recorded entries alone and
        // only shows a message; replacing the pointer here would lose them.
        if (sequencing) {
            ShowWaitingGump(recvstate::kAlreadySequencing, nullptr, 0, 0, 0);
            return;
        }
        sequencing = 1;
        currentSequence = new CSequence;
        return;
    }
    // The flag is tested before the pointer. Closing a sequence clears only the flag, and Start
    // may delete the object, so currentSequence must not be followed unless sequencing is set.
    if (!sequencing || !currentSequence) {
        ShowWaitingGump(recvstate::kNotSequencing, nullptr, 0, 0, 0);
        return;
    }
    // Cleared before Start, so that HandlePlaySound plays sounds again instead of adding them to a
    // sequence that has begun to run.
    sequencing = 0;
    // Plays the entries, or deletes a sequence without any at once.
    currentSequence->Start(count);
}

// Connects packet ids to their handlers. The table also holds the handlers for error codes, login
// completion, features and versions, which are defined in PacketManagerRecvStateLogin.cpp. A new
// handler receives nothing until it has a row here.
void PacketManager::RegisterStateHandlers() {
    struct Route {
        uint8_t id;
        PacketHandler handler;
    };
    static const Route routes[] = {
        {PKT_PATHFIND, HandlePathfind},
        {PKT_IGNORED_3E, HandleIgnored3E},
        {PKT_IGNORED_3F, HandleIgnored3F},
        {PKT_IGNORED_40, HandleIgnored40},
        {PKT_TILE_DATA_UPDATE, HandleTileDataUpdate},
        {PKT_ART_UPDATE, HandleArtUpdate},
        {PKT_IGNORED_43, HandleIgnored43},
        {PKT_IGNORED_44, HandleIgnored44},
        {PKT_IGNORED_45, HandleIgnored45},
        {PKT_PERSONAL_LIGHT, HandlePersonalLight},
        {PKT_ERROR_CODE, HandleErrorCode},
        {PKT_PLAY_SOUND, HandlePlaySound},
        {PKT_LOGIN_COMPLETE, HandleLoginComplete},
        {PKT_REGION_INFO, HandleRegionInfo},
        {PKT_TIME_OF_DAY, HandleTimeOfDay},
        {PKT_WEATHER, HandleWeather},
        {PKT_PLAY_MUSIC, HandlePlayMusic},
        {PKT_CHARACTER_ANIMATION, HandleCharacterAnimation},
        {PKT_GRAPHICAL_EFFECT, HandleGraphicalEffect},
        {PKT_WAR_MODE, HandleWarMode},
        {PKT_SEQUENCE, HandleSequence},
        {PKT_MULTI_DATA_UPDATE, HandleMultiDataUpdate},
        {PKT_SKILLS_DATA_UPDATE, HandleSkillsDataUpdate},
        {PKT_FEATURES, HandleFeatures},
        {PKT_CLIENT_VERSION, HandleVersionRequest},
        {PKT_VERSION_CHECK, HandleVersionCheck},
        {PKT_HUED_EFFECT, HandleHuedEffect},
    };
    for (const Route& r : routes) PacketDispatch::Register(r.id, r.handler);
}
