#pragma once
// Shared pieces of the login and window packet handlers (net/PacketManagerRecvLogin*.cpp).
#include <cstdint>
#include <string>
#include <vector>

struct HWProfile;

// Serial of the current combatant (0: none); changed only by PKT_COMBATANT_CHANGE.
extern uint32_t currentCombatant;

// True when the profile last sent (stored) and the one just built (current) count as the same:
// equal processor type, clocks within a quarter of the smaller one, equal memory, largest
// partition and time-zone bias, and equal display adapter and modem texts.
bool CompareHardwareProfiles(const HWProfile& stored, const HWProfile& current);

namespace recvlogin {

// What the handlers call outside the process; tests replace them.
struct Hooks {
    int (*collectProfile)(HWProfile& record);  // CollectHardwareProfile
    int (*openWebPage)(const char* address);   // OpenWebPage
};
Hooks& hooks();
void ResetHooks();

// The texts of the refusals.
const char* LoginDeniedText(int reason);  // null for 254 (no box)
const char* DeleteResultText(int reason);
// The account registration web site named in the blocked-account refusal (setting
// "Login/RegistrationSite").
std::string RegistrationSite();

// Distance in hours between a shard's time zone and the local one, the shorter way around.
int TimeZoneDistance(int zone, int local);
// The shard positions ordered by time-zone distance (shards of zone 50 are left where the sort
// leaves them).
std::vector<int> SortShardsByTimeZone(const int8_t* zones, const uint8_t* distances, int count);

// The tip window's lines: carriage returns end lines, the rest wraps for font 6 at 214 pixels;
// at most 100 lines of at most 79 characters.
std::vector<std::string> WrapTipText(const std::string& text);

// Messages of the login steps.
inline constexpr const char* kServersDown =
    "The Norvane Online servers are currently down.  Please try again in a few moments.";
inline constexpr const char* kShardFull =
    "The server you have selected is full, sorry for the inconvenience.  Please use another server or try again "
    "later.";
inline constexpr const char* kRelayFailed =
    "The client could not attach to the game server. It must have been taken down, please wait a few minutes and "
    "try again.";
inline constexpr const char* kSortCaption = "Sorted by time zone.  Best service likely with first selection.";

}  // namespace recvlogin
