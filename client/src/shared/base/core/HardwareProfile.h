#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The machine's description sent to the login server (packet 0xA4) and kept in the Settings
// store under "HWProfile/" so that it is sent again only when it changed. The field positions
// are those of the record image (HardwareProfileBytes), little-endian.
struct HWProfile {
    uint8_t reserved0 = 0;               // 0: not filled (the packet id goes here)
    uint8_t processorType = 0;           // 1: 1 = 386, 2 = 486, 3 = 586, 4 = any other
    uint16_t processorClock = 0;         // 2: MHz; above 750 stored as 0
    uint8_t nProcessors = 0;             // 4
    char szVideoCardDescrip1[32] = {};   // 5
    char szVideoCardDescrip2[32] = {};   // 37
    char szModemManufacturer[32] = {};   // 69
    char szModemDescrip[32] = {};        // 101
    uint8_t reserved133 = 0;             // 133: not filled
    uint16_t totalRAMInMB = 0;           // 134
    uint16_t largestPartitionInMB = 0;   // 136
    uint8_t reserved138[2] = {};         // 138: not filled
    int32_t timeZoneBias = 0;            // 140: minutes, UTC = local time + bias
};

inline constexpr size_t kHWProfileSize = 144;
static_assert(sizeof(HWProfile) == kHWProfileSize, "HWProfile must keep its record layout");
static_assert(offsetof(HWProfile, processorClock) == 2 && offsetof(HWProfile, nProcessors) == 4 &&
                  offsetof(HWProfile, szVideoCardDescrip1) == 5 &&
                  offsetof(HWProfile, szVideoCardDescrip2) == 37 &&
                  offsetof(HWProfile, szModemManufacturer) == 69 &&
                  offsetof(HWProfile, szModemDescrip) == 101 &&
                  offsetof(HWProfile, totalRAMInMB) == 134 &&
                  offsetof(HWProfile, largestPartitionInMB) == 136 &&
                  offsetof(HWProfile, timeZoneBias) == 140,
              "HWProfile field positions");

// The record as its exact 144 bytes (little-endian, unfilled bytes 0, texts NUL-padded), and
// back. The packet builder of 0xA4 takes its fields from here.
std::array<uint8_t, kHWProfileSize> HardwareProfileBytes(const HWProfile& record);
HWProfile HardwareProfileFromBytes(const uint8_t* bytes /* kHWProfileSize bytes */);

// Time-zone bias in whole hours (bias / 60, truncated), set by CollectHardwareProfile.
extern int localTimeZone;

// Fills the record from the running system: 1, or 0 when the time zone cannot be read (then
// only the processor fields are filled).
int CollectHardwareProfile(HWProfile& record);
// Reads the ten "HWProfile/..." values: 1 only when all ten were read with their sizes.
int LoadHardwareProfile(HWProfile& record);
// Writes the ten values: 1 only when every one was written.
int SaveHardwareProfile(const HWProfile& record);

// Starts a program from a command line (split into arguments, no shell). The first argument is
// not used. An empty or null working folder keeps the current one. Returns the pid or -1.
int LaunchProcess(void* unused, const char* commandLine, const char* workingFolder);
// True when the last failed LaunchProcess/LaunchBrowser failed only on its working folder.
bool LastLaunchFailedOnWorkingFolder();
// Starts the browser's open command with the address (http/https only). Returns the pid or -1.
int LaunchBrowser(void* unused, const char* address, const char* workingFolder);
// Opens the address in the browser: 1, else shows "Web browser not found!" and returns 0.
int OpenWebPage(const char* address);
// Where OpenWebPage shows its message; by default a waiting box (tests replace it).
void SetWebPageMessageHook(std::function<void(const char* text)> hook);

// What the system says about itself, gathered by CollectHardwareProfile; the rules that turn
// it into the record live in FillHardwareProfile so they can be checked with any machine.
namespace hwprofile {

struct DriveGeometry {
    bool readable = false;
    uint64_t bytesPerSector = 0;
    uint64_t sectorsPerCluster = 0;
    uint64_t totalClusters = 0;
};

struct HardwareFacts {
    int processorKind = 0;               // 386, 486, 586 or anything else
    uint32_t clockMHz = 0;
    uint32_t processorCount = 0;
    std::optional<int32_t> timeZoneBias; // nothing when the time zone cannot be read
    bool deviceClassesReadable = false;  // false: the four texts stay as they were
    std::string videoCard[2];
    std::string modemManufacturer;
    std::string modemModel;
    uint64_t totalRAMBytes = 0;
    std::vector<DriveGeometry> fixedDrives;
};

// Applies the record's rules (clock above 750 is 0, sizes clamped to 16 bits, the largest
// drive, texts cut to 31 characters); returns as CollectHardwareProfile does.
int FillHardwareProfile(HWProfile& record, const HardwareFacts& facts);
HardwareFacts GatherHardwareFacts();

// Pieces of the Linux gathering, open for tests (the clock comes from GetCpuClockMHz).
int ProcessorKindFromCpuInfo(const std::string& cpuinfo);      // 386/486/586, 0 = other
uint64_t TotalRAMBytesFromMemInfo(const std::string& meminfo); // "MemTotal" in bytes
uint32_t DriveSizeMB(const DriveGeometry& drive);              // 0 when not readable

} // namespace hwprofile
