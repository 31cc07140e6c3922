#pragma once
// State owned by the game-state packet handlers (net/PacketManagerRecvState*.cpp).
#include <cstdint>

// Packet ids the server sends that these handlers take (0x72, 0xBD and 0xBE share their
// names with the packets the client sends, in net/PacketManager.h).
enum : uint8_t {
    PKT_PATHFIND = 0x38,
    PKT_IGNORED_3E = 0x3E,
    PKT_IGNORED_3F = 0x3F,
    PKT_IGNORED_40 = 0x40,
    PKT_TILE_DATA_UPDATE = 0x41,
    PKT_ART_UPDATE = 0x42,
    PKT_IGNORED_43 = 0x43,
    PKT_IGNORED_44 = 0x44,
    PKT_IGNORED_45 = 0x45,
    PKT_PERSONAL_LIGHT = 0x4E,
    PKT_ERROR_CODE = 0x53,
    PKT_PLAY_SOUND = 0x54,
    PKT_LOGIN_COMPLETE = 0x55,
    PKT_REGION_INFO = 0x57,
    PKT_TIME_OF_DAY = 0x5B,
    PKT_WEATHER = 0x65,
    PKT_PLAY_MUSIC = 0x6D,
    PKT_CHARACTER_ANIMATION = 0x6E,
    PKT_GRAPHICAL_EFFECT = 0x70,
    PKT_SEQUENCE = 0x7B,
    PKT_MULTI_DATA_UPDATE = 0x92,
    PKT_SKILLS_DATA_UPDATE = 0x94,
    PKT_FEATURES = 0xB9,
    PKT_HUED_EFFECT = 0xC0,
};

// Set from bit 0 of the feature packet; while clear the paperdoll's chat button ignores clicks.
extern int32_t chatFeatureEnabled;
void SetChatFeatureEnabled(int32_t flag);
int32_t IsChatFeatureEnabled();

namespace recvstate {

// The highest sound id a positional sound packet may name.
constexpr int kMaxPositionalSound = 654;

// The texts of the game server's error codes.
inline constexpr const char* kIncorrectPassword = "Incorrect password.";
inline constexpr const char* kIncorrectPasswordClosing = "You entered an incorrect password.  Closing...";
inline constexpr const char* kCharacterGone =
    "This character does not exist anymore.  You will have to recreate it.";
inline constexpr const char* kCharacterMissing = "Character does not exist.\n Closing...";
inline constexpr const char* kAccessDenied = "Access Denied!";
inline constexpr const char* kCharacterExists = "This character already exists.\nPlaying...";
inline constexpr const char* kAlreadyOnline =
    "Another character from this account is currently online in this world.  You must either log in as that "
    "character or wait for it to time out.";
inline constexpr const char* kSyncError =
    "An error has occurred in the synchronization between the login servers and this world.  Please close your "
    "client and try again.";
inline constexpr const char* kIdleWarning =
    "You have been idle for too long.  If you do not do anything in the next minute, you will be logged out.";
inline constexpr const char* kCouldNotAttach =
    "The client could not attach to the game server. It must have been taken down, please wait a few minutes and "
    "try again.";
inline constexpr const char* kAlreadySequencing = "already sequencing!";
inline constexpr const char* kNotSequencing = "not sequencing!";

}  // namespace recvstate
