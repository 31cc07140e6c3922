/*
 * Gathers facts about the machine from Linux system files, packs them into a record of fixed
 * layout and stores or reloads that record through the settings. Gathering and filling are
 * separate steps: GatherHardwareFacts() reads the system, and FillHardwareProfile() maps and
 * clamps the values. The byte image from HardwareProfileBytes() links the record to the settings,
 * where each stored value is one slice of it. The last part starts programs and the browser; those
 * calls share one flag about the latest failure, which has to be read before the next launch.
 */
#include "core/HardwareProfile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <limits.h>
#include <mutex>
#include <set>
#include <sstream>
#include <sys/statvfs.h>
#include <unistd.h>

#include "core/NVReport.h"
#include "core/Version.h"
#include "gump/CWaitingGump.h"
#include "platform/Browser.h"
#include "platform/Process.h"
#include "platform/Settings.h"

// Whole hours west of UTC, set by FillHardwareProfile() and 0 until then.
int localTimeZone = 0;

namespace {

// Writes the low byte first whatever the host's byte order: 0x1234 in two bytes becomes 34 12.
// Bits above n bytes are dropped.
void putLE(uint8_t* p, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint64_t getLE(const uint8_t* p, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

// Reads block by block until the data ends, because files under /proc report a size of 0. The
// limit is tested between blocks, so a limit of 64 can still return up to 4096 bytes. A file that
// cannot be opened gives an empty string.
std::string readFile(const std::string& path, size_t limit = 1 << 22) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string s;
    char buf[4096];
    while (s.size() < limit) {
        in.read(buf, sizeof buf);
        if (in.gcount() <= 0) break;
        s.append(buf, static_cast<size_t>(in.gcount()));
    }
    return s;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Value of the first "name : value" line of a /proc text.
std::optional<std::string> procField(const std::string& text, const char* name) {
    // The line is split at its first colon, so a value may contain further colons. In a list of
    // several processors the first one answers.
    std::istringstream in(text);
    std::string line;
    size_t n = std::strlen(name);
    while (std::getline(in, line)) {
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        if (trim(line.substr(0, colon)) == std::string(name, n)) return trim(line.substr(colon + 1));
    }
    return std::nullopt;
}

// The texts go to the server: printable ASCII only, at most 31 characters and a NUL.
void putText(char (&field)[32], const std::string& text) {
    // Clearing the field first supplies the terminator and the padding. The replacement works on
    // bytes, so one accented letter in UTF-8 becomes two question marks.
    std::memset(field, 0, sizeof field);
    size_t n = std::min(text.size(), sizeof field - 1);
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        field[i] = (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
}

uint16_t clamp16(uint64_t v) { return static_cast<uint16_t>(std::min<uint64_t>(v, 0xFFFF)); }

// ---- Linux gathering ----

// Name of a PCI device from the pci.ids list, when the system has one.
std::string pciDeviceName(const std::string& vendor, const std::string& device) {
    // Only the first list that can be opened is searched. In it a vendor starts in the first
    // column, its devices follow after one tab, and lines with two tabs describe subsystems and
    // are passed over.
    for (const char* path : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"}) {
        std::ifstream in(path);
        if (!in) continue;
        std::string line;
        bool inVendor = false;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            if (line[0] != '\t') {
                // A new vendor line after the wanted one means that its devices are finished and
                // the device is not listed.
                if (inVendor) break;
                inVendor = line.compare(0, 4, vendor) == 0 && line.size() > 4 && line[4] == ' ';
            } else if (inVendor && line.size() > 5 && line[1] != '\t' &&
                       line.compare(1, 4, device) == 0 && line[5] == ' ') {
                return trim(line.substr(6));
            }
        }
        return {};
    }
    return {};
}

std::string hexId(const std::string& raw) { // "0x10de\n" -> "10de"
    std::string t = trim(raw);
    if (t.rfind("0x", 0) == 0) t = t.substr(2);
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

// Display adapters 0000 and 0001: the PCI display controllers in bus order.
bool gatherVideo(std::string (&video)[2]) {
    const std::string base = "/sys/bus/pci/devices";
    DIR* d = ::opendir(base.c_str());
    if (!d) return false;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    ::closedir(d);
    // readdir() promises no order. The names are hexadecimal numbers of fixed width such as
    // 0000:01:00.0, so sorting them as text gives bus order.
    std::sort(names.begin(), names.end());
    int found = 0;
    for (const auto& n : names) {
        if (found == 2) break;
        std::string dir = base + "/" + n;
        // The class reads like "0x030000", and a leading 03 marks a display controller.
        if (hexId(readFile(dir + "/class", 64)).rfind("03", 0) != 0) continue;
        std::string vendor = hexId(readFile(dir + "/vendor", 64));
        std::string device = hexId(readFile(dir + "/device", 64));
        std::string text = pciDeviceName(vendor, device);
        if (text.empty()) {
            char link[PATH_MAX];
            // readlink() writes no terminator, so one byte is held back and the end is set by
            // hand. The last part of the link's target is the driver's name, giving a text such as
            // "somedriver (10de:0001)".
            ssize_t len = ::readlink((dir + "/driver").c_str(), link, sizeof link - 1);
            std::string driver;
            if (len > 0) {
                link[len] = 0;
                driver = link;
                driver = driver.substr(driver.find_last_of('/') + 1);
            }
            text = (driver.empty() ? std::string("Display") : driver) + " (" + vendor + ":" +
                   device + ")";
        }
        video[found++] = text;
    }
    // True even when no adapter was found; false means only that the folder could not be opened,
    // and then the texts in the record are left alone.
    return true;
}

std::string unescapeMount(const std::string& s) { // /proc/mounts writes blanks as \040
    std::string o;
    for (size_t i = 0; i < s.size(); ++i) {
        // Needs a backslash and three octal digits: "\040" is 32, a blank. The extra step of 3 and
        // the loop's own step together skip the four characters.
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7' &&
            s[i + 2] >= '0' && s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
            o += static_cast<char>(std::strtol(s.substr(i + 1, 3).c_str(), nullptr, 8));
            i += 3;
        } else {
            o += s[i];
        }
    }
    return o;
}

bool isRemovable(const std::string& device) {
    char real[PATH_MAX];
    // Device paths are often links, while /sys lists the kernel's own names, so the link is
    // resolved first. A device that cannot be resolved counts as not removable.
    if (!::realpath(device.c_str(), real)) return false;
    std::string name = real;
    name = name.substr(name.find_last_of('/') + 1);
    std::string sys = "/sys/class/block/" + name;
    std::string r = trim(readFile(sys + "/removable", 16));
    if (r.empty()) r = trim(readFile(sys + "/../removable", 16)); // a partition: its disk
    return r == "1";
}

hwprofile::DriveGeometry geometryOf(const std::string& mountPoint) {
    hwprofile::DriveGeometry g;
    struct statvfs st {};
    if (::statvfs(mountPoint.c_str(), &st) != 0) return g;
    g.readable = true;
    // f_blocks is counted in units of f_frsize, so that is the right factor, with one unit per
    // cluster. f_bsize is used only if the first is zero.
    g.bytesPerSector = st.f_frsize ? st.f_frsize : st.f_bsize;
    g.sectorsPerCluster = 1;
    g.totalClusters = st.f_blocks;
    return g;
}

// Fixed drives: file systems mounted from local block devices that are not removable, loop
// or RAM disks. Where there is none (a container), the root file system stands in.
std::vector<hwprofile::DriveGeometry> gatherDrives() {
    std::vector<hwprofile::DriveGeometry> out;
    std::istringstream in(readFile("/proc/self/mounts"));
    std::string line;
    std::set<std::string> seen;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string dev, mnt;
        if (!(f >> dev >> mnt)) continue;
        if (dev.rfind("/dev/", 0) != 0 || dev.rfind("/dev/loop", 0) == 0 ||
            dev.rfind("/dev/ram", 0) == 0 || dev.rfind("/dev/zram", 0) == 0)
            continue;
        // A device mounted in several places is counted once.
        if (!seen.insert(dev).second || isRemovable(dev)) continue;
        out.push_back(geometryOf(unescapeMount(mnt)));
    }
    if (out.empty()) out.push_back(geometryOf("/"));
    return out;
}

std::mutex gHookLock;
std::function<void(const char*)> gWebPageMessageHook;
// Describes the latest launch only; both launch functions clear it before they do anything else.
bool gLastLaunchWorkingFolderError = false;

} // namespace

// ---------------------------------------------------------------------------------------

std::array<uint8_t, kHWProfileSize> HardwareProfileBytes(const HWProfile& r) {
    // The fields are placed one by one, so padding and byte order of the struct do not matter.
    // Positions no field covers, such as 0, 133, 138 and 139, stay zero.
    std::array<uint8_t, kHWProfileSize> b{};
    b[1] = r.processorType;
    putLE(&b[2], r.processorClock, 2);
    b[4] = r.nProcessors;
    std::memcpy(&b[5], r.szVideoCardDescrip1, 32);
    std::memcpy(&b[37], r.szVideoCardDescrip2, 32);
    std::memcpy(&b[69], r.szModemManufacturer, 32);
    std::memcpy(&b[101], r.szModemDescrip, 32);
    putLE(&b[134], r.totalRAMInMB, 2);
    putLE(&b[136], r.largestPartitionInMB, 2);
    putLE(&b[140], static_cast<uint32_t>(r.timeZoneBias), 4);
    return b;
}

// The reverse of HardwareProfileBytes(). The caller must supply at least 144 bytes, as the last
// field ends at position 143; null gives a default record.
HWProfile HardwareProfileFromBytes(const uint8_t* b) {
    HWProfile r;
    if (!b) return r;
    r.processorType = b[1];
    r.processorClock = static_cast<uint16_t>(getLE(&b[2], 2));
    r.nProcessors = b[4];
    std::memcpy(r.szVideoCardDescrip1, &b[5], 32);
    std::memcpy(r.szVideoCardDescrip2, &b[37], 32);
    std::memcpy(r.szModemManufacturer, &b[69], 32);
    std::memcpy(r.szModemDescrip, &b[101], 32);
    r.totalRAMInMB = static_cast<uint16_t>(getLE(&b[134], 2));
    r.largestPartitionInMB = static_cast<uint16_t>(getLE(&b[136], 2));
    // Goes through the unsigned type to get the sign back: -60 is stored as C4 FF FF FF.
    r.timeZoneBias = static_cast<int32_t>(static_cast<uint32_t>(getLE(&b[140], 4)));
    return r;
}

namespace hwprofile {

int ProcessorKindFromCpuInfo(const std::string& cpuinfo) {
    // Only the x86 family has these kinds; its later processors report as a 586.
    if (!procField(cpuinfo, "vendor_id")) return 0;
    auto fam = procField(cpuinfo, "cpu family");
    if (!fam) return 0;
    long family = std::strtol(fam->c_str(), nullptr, 10);
    if (family == 3) return 386;
    if (family == 4) return 486;
    // Family 6 and later also give 586. Text that is not a number reads as 0 and ends as an
    // unknown kind.
    if (family >= 5) return 586;
    return 0;
}

uint64_t TotalRAMBytesFromMemInfo(const std::string& meminfo) {
    auto total = procField(meminfo, "MemTotal");
    if (!total) return 0;
    unsigned long long kb = std::strtoull(total->c_str(), nullptr, 10);
    // The figure is in units of 1024 bytes. One too large to be multiplied in 64 bits gives the
    // highest value instead of wrapping; "16384 kB" gives 16777216.
    if (kb > (~0ULL >> 10)) return ~0ULL;
    return static_cast<uint64_t>(kb) << 10;
}

uint32_t DriveSizeMB(const DriveGeometry& d) {
    if (!d.readable) return 0;
    // Computed in floating point because the product could exceed 64 bits. 4096 bytes times
    // 2621440 clusters gives 10240 MB. The limits are applied before the conversion, which is
    // undefined for a value out of range.
    double mb = static_cast<double>(d.bytesPerSector) * static_cast<double>(d.sectorsPerCluster) *
                static_cast<double>(d.totalClusters) / 1048576.0;
    if (!(mb >= 0)) return 0;
    if (mb >= 4294967295.0) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(mb);
}

HardwareFacts GatherHardwareFacts() {
    HardwareFacts f;
    std::string cpuinfo = readFile("/proc/cpuinfo");
    f.processorKind = ProcessorKindFromCpuInfo(cpuinfo);
    int mhz = GetCpuClockMHz();
    f.clockMHz = mhz > 0 ? static_cast<uint32_t>(mhz) : 0;
    long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    f.processorCount = n > 0 ? static_cast<uint32_t>(n) : 1;

    // Standard-time bias, as the original platform reports it: seconds west of UTC / 60.
    ::tzset();
    // The value is negative east of UTC: one hour east gives -3600 seconds and so -60. tzset() has
    // to run first, since it sets timezone.
    f.timeZoneBias = static_cast<int32_t>(::timezone / 60);

    // Modems have no class list here; their texts stay empty.
    f.deviceClassesReadable = gatherVideo(f.videoCard);

    f.totalRAMBytes = TotalRAMBytesFromMemInfo(readFile("/proc/meminfo"));
    // Zero means that the text was missing or had no usable total, so the page count is asked for
    // instead.
    if (f.totalRAMBytes == 0) {
        long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
        if (pages > 0 && size > 0)
            f.totalRAMBytes = static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
    }
    f.fixedDrives = gatherDrives();
    return f;
}

// Returns 0 when the time zone is unknown. By then the processor fields are already set, while the
// texts, memory and partition fields keep what the caller had in them.
int FillHardwareProfile(HWProfile& r, const HardwareFacts& f) {
    switch (f.processorKind) {
    case 386: r.processorType = 1; break;
    case 486: r.processorType = 2; break;
    case 586: r.processorType = 3; break;
    default: r.processorType = 4; break;
    }
    // 750 is stored as it is, but 751 and above are stored as 0.
    r.processorClock = f.clockMHz > 750 ? 0 : static_cast<uint16_t>(f.clockMHz);
    // More than 255 processors is shown as 255 rather than wrapping to a small count.
    r.nProcessors = static_cast<uint8_t>(std::min<uint32_t>(f.processorCount, 255));

    if (!f.timeZoneBias) return 0;
    r.timeZoneBias = *f.timeZoneBias;
    // The division drops the fraction toward zero, so a bias of -330 minutes becomes -5 hours.
    localTimeZone = *f.timeZoneBias / 60;

    if (f.deviceClassesReadable) {
        putText(r.szModemManufacturer, f.modemManufacturer);
        putText(r.szModemDescrip, f.modemModel);
        putText(r.szVideoCardDescrip1, f.videoCard[0]);
        putText(r.szVideoCardDescrip2, f.videoCard[1]);
    }

    // The shift turns bytes into megabytes. 64 GiB would be 65536, one more than the field holds,
    // and is stored as 65535.
    r.totalRAMInMB = clamp16(f.totalRAMBytes >> 20);

    uint32_t largest = 0;
    for (const auto& d : f.fixedDrives) largest = std::max(largest, DriveSizeMB(d));
    r.largestPartitionInMB = clamp16(largest);
    return 1;
}

} // namespace hwprofile

int CollectHardwareProfile(HWProfile& record) {
    return hwprofile::FillHardwareProfile(record, hwprofile::GatherHardwareFacts());
}

// ---- the stored profile ----

namespace {

struct StoredValue {
    const char* name;
    size_t position;
    size_t size;
    bool text;
};
// The positions and sizes must match those in HardwareProfileBytes(). The names are part of the
// settings keys, so changing one makes LoadHardwareProfile() fail on profiles stored before.
constexpr StoredValue kStored[10] = {
    {"processorType", 1, 1, false},        {"processorClock", 2, 2, false},
    {"nProcessors", 4, 1, false},          {"szVideoCardDescrip1", 5, 32, true},
    {"szVideoCardDescrip2", 37, 32, true}, {"szModemManufacturer", 69, 32, true},
    {"szModemDescrip", 101, 32, true},     {"totalRAMInMB", 134, 2, false},
    {"largestPartitionInMB", 136, 2, false}, {"timeZoneBias", 140, 4, false},
};

std::string keyOf(const StoredValue& v) { return std::string("HWProfile/") + v.name; }

// Binary values are kept as the hex of their bytes in record order, so a value of another
// size is seen as such when read back.
std::string toHex(const uint8_t* p, size_t n) {
    // Two digits per byte, low byte of a number first: a clock of 500 (0x01F4) is kept as "f401".
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}
bool fromHex(const std::string& s, uint8_t* out, size_t n) {
    // The exact length is required first, which also keeps the indexes below inside the string. A
    // bad digit can leave out partly written, so callers should pass a copy.
    if (s.size() != 2 * n) return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < n; ++i) {
        int hi = nibble(s[2 * i]), lo = nibble(s[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return true;
}

} // namespace

int LoadHardwareProfile(HWProfile& record) {
    // Works on a copy of the bytes, so a missing or malformed value returns 0 and leaves the
    // caller's record unchanged.
    auto bytes = HardwareProfileBytes(record);
    for (const auto& v : kStored) {
        auto value = nvplatform::Settings::get(keyOf(v));
        if (!value) return 0;
        if (v.text) {
            if (value->size() > v.size) return 0;
            // Clears what the field held before, or a shorter text would keep the tail of the
            // longer one.
            std::memset(&bytes[v.position], 0, v.size);
            std::memcpy(&bytes[v.position], value->data(), value->size());
        } else if (!fromHex(*value, &bytes[v.position], v.size)) {
            return 0;
        }
    }
    record = HardwareProfileFromBytes(bytes.data());
    return 1;
}

int SaveHardwareProfile(const HWProfile& record) {
    auto bytes = HardwareProfileBytes(record);
    bool ok = true;
    for (const auto& v : kStored) {
        std::string value;
        if (v.text) {
            const char* p = reinterpret_cast<const char*>(&bytes[v.position]);
            // strnlen() stops at the end of the field, so a text that fills all 32 bytes is not
            // read past.
            value.assign(p, ::strnlen(p, v.size));
        } else {
            value = toHex(&bytes[v.position], v.size);
        }
        // The call stands before "&& ok", so the remaining values are still written after one has
        // failed.
        ok = nvplatform::Settings::set(keyOf(v), value) && ok;
    }
    return ok ? 1 : 0;
}

// ---- processes and the browser ----

bool LastLaunchFailedOnWorkingFolder() { return gLastLaunchWorkingFolderError; }

// Returns the process id, or a negative number on failure; LastLaunchFailedOnWorkingFolder() then
// tells whether the folder was the reason. err has no start value, so it is looked at only after a
// failure.
int LaunchProcess(void* /*unused*/, const char* commandLine, const char* workingFolder) {
    gLastLaunchWorkingFolderError = false;
    if (!commandLine || !*commandLine) return -1;
    nvplatform::Process::StartError err;
    int pid = nvplatform::Process::start(nvplatform::Process::splitCommandLine(commandLine),
                                         workingFolder ? workingFolder : "", &err);
    if (pid < 0) gLastLaunchWorkingFolderError = err == nvplatform::Process::StartError::BadWorkingFolder;
    return pid;
}

int LaunchBrowser(void* /*unused*/, const char* address, const char* workingFolder) {
    gLastLaunchWorkingFolderError = false;
    if (!address) return -1;
    nvplatform::Process::StartError err;
    int pid = nvplatform::Browser::open(address, workingFolder ? workingFolder : "", &err);
    if (pid < 0) gLastLaunchWorkingFolderError = err == nvplatform::Process::StartError::BadWorkingFolder;
    return pid;
}

void SetWebPageMessageHook(std::function<void(const char*)> hook) {
    std::lock_guard<std::mutex> g(gHookLock);
    gWebPageMessageHook = std::move(hook);
}

// Returns 1 when the browser was started and 0 otherwise. A bad working folder gives 0 without a
// message, because the text below would name the wrong cause.
int OpenWebPage(const char* address) {
    int pid = LaunchBrowser(nullptr, address, "");
    if (pid >= 0) {
        nvplatform::Process::forget(pid); // the browser lives on its own
        return 1;
    }
    if (!LastLaunchFailedOnWorkingFolder()) {
        static const char* kText = "Web browser not found!";
        std::function<void(const char*)> hook;
        {
            // The hook is copied under the lock and called after it is released. A hook that
            // itself calls SetWebPageMessageHook() would otherwise lock the same mutex twice.
            std::lock_guard<std::mutex> g(gHookLock);
            hook = gWebPageMessageHook;
        }
        if (hook) {
            hook(kText);
        } else {
            NVReport::message("OpenWebPage: %s\n", kText);
            ShowWaitingGump(kText, nullptr, 1, 0, 0);
        }
    }
    return 0;
}
