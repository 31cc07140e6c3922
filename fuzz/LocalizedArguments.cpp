// The argument places of messages by number, alone and through the 0xC1 handler: any message
// text, any argument bytes (odd counts, no terminator, tabs anywhere, half surrogate pairs),
// any limit, and real messages of the install with more or fewer fields than they name. The
// result never passes its limit nor ends in half a pair when cut, the counts add up, and no
// read passes the packet.
// Input: a limit byte (x 8 code units), a message byte (which stored message, and whether the
// player or nobody speaks it), a big-endian u16 count of text units and the units
// (big-endian), then the argument bytes as a packet carries them after the speaker's name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LanguageSection.h"
#include "comms/LocalizedArguments.h"
#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "render/UnicodeFont.h"
#include "tools/datagen/lib/LanguageWriter.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"

#include "FuzzSupport.h"

namespace {
// Messages 1,001,000 + k beside the install's own (1,000,000 and 1,000,001): places beyond
// nine, a place at the very end, one repeated, a pair inside, places that are not places and
// none at all.
const char16_t* const kEdgeMessages[] = {
    u"~1~~2~~3~~4~~5~~6~~7~~8~~9~~10~~11_LAST~",
    u"~1_A~ \U0001F600 ~1_A~ ~2~",
    u"~~ ~0~ ~1 ~x~ ~1_A B~ ~",
    u"~3_ONLY~",
    u"no places",
};
constexpr int kEdgeCount = int(sizeof kEdgeMessages / sizeof kEdgeMessages[0]);
std::vector<uint8_t> gUnicodeFont;

void WriteFile(const std::filesystem::path& p, const std::vector<uint8_t>& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
}

void Setup() {
    setenv("LANG", "en_US.UTF-8", 1);  // the user's language is "enu"
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    const std::string folder = nvfuzz::MakePrivateFolder("arguments");
    if (!datagen::WriteLanguageFiles(folder)) std::abort();
    datagen::SectionSpec edges;
    edges.sectionName = "cliloc01";
    edges.characterSize = 2;  // UTF-16, for the pair
    for (const char16_t* m : kEdgeMessages) edges.strings.push_back(m);
    WriteFile(std::filesystem::path(folder) / "language" / "cliloc01.enu", datagen::BuildLanguageSection(edges));
    nvplatform::Settings::set("ExePath", folder + "/");
    FileManager::startup();
    LanguageManager::setPreloadEnabled(false);
    LanguageManager::startup();
    // The messages must be found, or every input would only reach the error text.
    for (const char* section : {"cliloc00", "cliloc01"}) {
        LanguageSection* found = LanguageManager::loadSection(section, "enu", section, false, false, true);
        if (!found || !found->getStr(1, true)) std::abort();
    }
    // A real face, so that the substituted texts are wrapped and drawn as the player sees them.
    gUnicodeFont = datagen::EncodeUnicodeFont(
        datagen::RenderUnicodeFont("/usr/share/fonts/truetype/dejavu", "DejaVuSans.ttf", 12));
    if (!gUnicodeFont.empty()) UnicodeSetFontData(0, gUnicodeFont.data(), int32_t(gUnicodeFont.size()));
    nvfuzz::FatalReportsToStderr();
    nvfuzz::InstallBlankTileData();
    CApp::showTips = CApp::enableMessenger = 0;
    PacketManager::setSendHook([](const uint8_t*, size_t) {});
    PacketManager::RegisterWorldHandlers();
}

void CheckSubstitution(size_t limit, const std::u16string& text, const uint8_t* args, size_t n) {
    bool odd = false;
    const std::u16string arguments = ReadArgumentList(args, n, &odd);
    if (arguments.size() > n / 2) std::abort();
    if (odd != (arguments.size() * 2 + 1 == n)) std::abort();  // only an unended odd tail is odd
    ArgumentReport r;
    const std::u16string shown = SubstituteArguments(text, arguments, limit, &r);
    if (shown.size() > limit) std::abort();
    // The cut result is the whole one's beginning, at most one unit short of the limit, and
    // that unit only to keep a pair whole.
    const std::u16string whole = SubstituteArguments(text, arguments, SIZE_MAX, nullptr);
    if (whole.compare(0, shown.size(), shown) != 0) std::abort();
    if (r.clipped != (whole.size() > limit)) std::abort();
    if (r.clipped) {
        const size_t kept = shown.size();
        const bool pairKept = kept + 1 == limit && whole[kept] >= 0xD800 && whole[kept] <= 0xDBFF &&
                              whole[kept + 1] >= 0xDC00 && whole[kept + 1] <= 0xDFFF;
        if (kept != limit && !pairKept) std::abort();
        if (kept > 0 && shown[kept - 1] >= 0xD800 && shown[kept - 1] <= 0xDBFF && whole[kept] >= 0xDC00 &&
            whole[kept] <= 0xDFFF)
            std::abort();  // half a pair left at the end
    }
    if (r.used + r.unused != r.fields || r.used > r.fields || r.missing < 0) std::abort();
    if (!r.clipped && r.missing == 0 && r.fields == 0 && shown != text) std::abort();  // nothing to fill
}

void RouteMessage(uint8_t selector, const uint8_t* args, size_t n) {
    const int k = selector & 0x7F;
    const uint32_t number = k % (kEdgeCount + 2) < 2 ? 1000000u + uint32_t(k % 2)
                                                     : 1001000u + uint32_t(k % (kEdgeCount + 2) - 2);
    const uint32_t serial = selector & 0x80 ? CApp::playerSerial : 0xFFFFFFFFu;
    std::vector<uint8_t> p = {0xC1, 0, 0, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8),
                              uint8_t(serial), 0x01, 0x90, 0, 0x00, 0x35, 0x00, 0x03,
                              uint8_t(number >> 24), uint8_t(number >> 16), uint8_t(number >> 8), uint8_t(number)};
    const char name[30] = "Tester";
    p.insert(p.end(), name, name + 30);
    p.insert(p.end(), args, args + std::min(n, PacketBuffer::kMaxPacket - p.size()));
    p[1] = uint8_t(p.size() >> 8);
    p[2] = uint8_t(p.size());
    PacketDispatch::Route(p.data(), int(p.size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    if (size < 4) return 0;
    const size_t limit = data[0] * 8u;
    const uint8_t selector = data[1];
    const size_t units = size_t(data[2]) << 8 | data[3];
    size_t at = 4;
    std::u16string text;
    for (size_t i = 0; i < units && at + 1 < size; ++i, at += 2) text += char16_t(data[at] << 8 | data[at + 1]);
    CheckSubstitution(limit, text, data + at, size - at);
    nvfuzz::PlaceFuzzPlayer();
    RouteMessage(selector, data + at, size - at);
    nvfuzz::ResetSession();
    return 0;
}
