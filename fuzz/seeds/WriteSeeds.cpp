// norvane-fuzzseeds OUT: the seed inputs of every fuzz target, in OUT/<target>/, made from the
// data writers (a synthetic install is written first and cut into the targets' input layouts)
// and from the packet builders of the test shard; and OUT/<target>.dict for the targets whose
// input is keyword-based. CI runs it before the short fuzz runs, so that they start deep.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Config.h"
#include "gump/CMacro.h"
#include "tools/datagen/lib/CharacterCreationData.h"
#include "gump/DesktopFile.h"
#include "net/Huffman.h"
#include "net/PacketBuffer.h"
#include "tools/datagen/lib/AnimWriter.h"
#include "tools/datagen/lib/ArtWriter.h"
#include "tools/datagen/lib/ConfigWriter.h"
#include "tools/datagen/lib/CourseMapWriter.h"
#include "tools/datagen/lib/FontWriter.h"
#include "tools/datagen/lib/GumpArtWriter.h"
#include "tools/datagen/lib/HuesWriter.h"
#include "tools/datagen/lib/IndexedFileWriter.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "tools/datagen/lib/KeyNamesWriter.h"
#include "tools/datagen/lib/OptionsSection.h"
#include "tools/datagen/lib/LanguageWriter.h"
#include "tools/datagen/lib/SkillsWriter.h"
#include "tools/datagen/lib/LightWriter.h"
#include "tools/datagen/lib/MidiWriter.h"
#include "tools/datagen/lib/MovieWriter.h"
#include "tools/datagen/lib/MultiWriter.h"
#include "tools/datagen/lib/PaletteWriter.h"
#include "tools/datagen/lib/RadarWriter.h"
#include "tools/datagen/lib/RegionWriter.h"
#include "tools/datagen/lib/SoundWriter.h"
#include "tools/datagen/lib/TgaWriter.h"
#include "tools/datagen/lib/TileDataWriter.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"
#include "tools/datagen/lib/WorldWriter.h"
#include "tools/testshard/lib/ChatScript.h"
#include "tools/testshard/lib/LoginFlowScript.h"
#include "tools/testshard/lib/MenuScript.h"
#include "tools/testshard/lib/SpeechScript.h"
#include "tools/testshard/lib/ShopScript.h"
#include "tools/testshard/lib/StateScript.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/TextWindowScript.h"
#include "tools/testshard/lib/WorldScript.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Bytes16 = std::vector<int16_t>;

namespace {

std::string gOut;
int gWritten = 0;

void Put(const std::string& target, const std::string& name, const Bytes& b) {
    const fs::path dir = fs::path(gOut) / target;
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
    ++gWritten;
}
void PutText(const std::string& target, const std::string& name, const std::string& s) { Put(target, name, Bytes(s.begin(), s.end())); }

// A dictionary in libFuzzer's format: one quoted token a line.
void Dict(const std::string& target, const std::vector<std::string>& tokens) {
    std::ofstream out(fs::path(gOut) / (target + ".dict"));
    for (const std::string& t : tokens) {
        out << '"';
        for (unsigned char c : t) {
            if (c == '"' || c == '\\') out << '\\' << c;
            else if (c < 0x20 || c > 0x7E) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out << hex;
            } else out << c;
        }
        out << "\"\n";
    }
}

Bytes Read(const fs::path& p, size_t limit = SIZE_MAX) {
    std::ifstream in(p, std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() > limit) b.resize(limit);
    return b;
}

uint32_t Le32(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; }

// Entry n of an index/data pair, empty when absent.
Bytes Entry(const Bytes& idx, const Bytes& data, int n) {
    const size_t at = size_t(n) * 12;
    if (at + 12 > idx.size()) return {};
    const uint32_t off = Le32(idx, at), len = Le32(idx, at + 4);
    if (off == 0xFFFFFFFFu || off > data.size() || len > data.size() - off) return {};
    return Bytes(data.begin() + off, data.begin() + off + len);
}
// The extra word of index record n (0 when absent).
uint32_t Extra(const Bytes& idx, int n) { return size_t(n) * 12 + 12 <= idx.size() ? Le32(idx, size_t(n) * 12 + 8) : 0; }
Bytes Le16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
// The first `count` present entries of a pair.
std::vector<Bytes> Entries(const Bytes& idx, const Bytes& data, int count, int from = 0) {
    std::vector<Bytes> out;
    for (int n = from; n < int(idx.size() / 12) && int(out.size()) < count; ++n)
        if (Bytes e = Entry(idx, data, n); !e.empty()) out.push_back(e);
    return out;
}

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Two parts as the targets that cut their input with SplitPoint read them.
Bytes Split(const Bytes& first, const Bytes& second) {
    const size_t v = first.size();
    return Cat(Cat(Bytes{uint8_t(v), uint8_t(v >> 8)}, first), second);
}

// Packets in the framings of fuzz/FuzzSupport.h: an id byte (or its index in a table), the
// body's length in one or two bytes, the body.
Bytes Frame(const std::vector<Bytes>& packets, int lengthBytes, const std::vector<uint8_t>& table = {}) {
    Bytes out;
    for (const Bytes& p : packets) {
        if (p.empty()) continue;
        size_t n = p.size() - 1;
        if (lengthBytes == 1 && n > 255) continue;
        uint8_t head = p[0];
        if (!table.empty()) {
            size_t i = 0;
            while (i < table.size() && table[i] != p[0]) ++i;
            if (i == table.size()) continue;
            head = uint8_t(i);
        }
        out.push_back(head);
        if (lengthBytes == 2) out.push_back(uint8_t(n >> 8));
        out.push_back(uint8_t(n));
        out.insert(out.end(), p.begin() + 1, p.end());
    }
    return out;
}

std::vector<Bytes> WorldPackets() {
    using namespace testshard;
    const uint32_t player = 0x100;  // the harnesses' player serial
    std::vector<Bytes> p;
    p.push_back(LoginConfirmPacket(player, 400, 1040, 1056, 0, 2));
    p.push_back(WorldItemPacket(0x40000010, 0x0E75, 1041, 1056, 0));          // a container
    p.push_back(WorldItemPacket(0x40000011, 0x0EED, 1042, 1057, 0, 250, 0x35)); // a stack
    p.push_back(WorldItemPacket(0x40000012, 0x14EB, 1043, 1055, 5));          // a course map
    p.push_back(MobileIncomingPacket(0x200, 400, 1044, 1056, 0, 3, 0x83EA, 0, 1,
                                     {{0x40000020, 0x1517, 5, 0}, {0x40000021, 0x0E75, 21, 0}}));
    p.push_back(MobileMovingPacket(0x200, 400, 1045, 1056, 0, 3, 0x83EA, 0, 1));
    p.push_back(ContainerAddItemPacket(0x40000030, 0x0EED, 12, 40, 50, 0x40000010, 0));
    p.push_back(PlayerUpdatePacket(player, 400, 0, 0, 1040, 1057, 4, 0));
    p.push_back(Bytes{0x24, 0x40, 0x00, 0x00, 0x10, 0x00, 0x3C});  // open the container
    p.push_back(Bytes{0x24, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF});  // the spellbook on the player
    p.push_back(DeleteObjectPacket(0x40000011));
    return p;
}

// The backpack's window with contents that a careless server sends: an item in a container
// nobody knows, one far outside the window, piles of 0 and of 65535, then the window again.
std::vector<Bytes> ContainerPackets() {
    using namespace testshard;
    std::vector<Bytes> p = WorldPackets();
    p.resize(4);
    p.push_back(Bytes{0x24, 0x40, 0x00, 0x00, 0x10, 0x00, 0x3C});
    ShardPacket list(0x3C, true);
    list.U16(5);
    auto item = [&](uint32_t s, uint16_t g, uint16_t amount, uint16_t x, uint16_t y, uint32_t c) {
        list.U32(s).U16(g).U8(0).U16(amount).U16(x).U16(y).U32(c).U16(0);
    };
    item(0x40000040, 0x0EED, 0, 40, 50, 0x40000010);
    item(0x40000041, 0x0EED, 65535, 60, 70, 0x40000010);
    item(0x40000042, 0x0F13, 1, 60000, 60000, 0x40000010);
    item(0x40000043, 0x0F13, 1, 10, 10, 0x4FFFFFFF);
    item(0x40000044, 0x0E75, 1, 80, 90, 0x40000010);
    p.push_back(list.Done());
    p.push_back(ContainerAddItemPacket(0x40000045, 0x0EED, 3, 0xFFFF, 0xFFFF, 0x40000044, 0));
    p.push_back(Bytes{0x24, 0x40, 0x00, 0x00, 0x44, 0x00, 0x09});
    p.push_back(Bytes{0x24, 0x40, 0x00, 0x00, 0x10, 0x00, 0x3C});
    return p;
}

std::vector<Bytes> StatePackets() {
    using namespace testshard;
    std::vector<Bytes> p = {TimeOfDayPacket(12, 30, 0), FeaturesPacket(0x0003), LoginCompletePacket()};
    return p;
}

void PacketSeeds() {
    const std::vector<Bytes> world = WorldPackets();
    Put("WorldPackets", "scene", Frame(world, 1));
    Put("WorldPackets", "containers", Frame(ContainerPackets(), 1));
    std::vector<Bytes> state = StatePackets();
    state.insert(state.begin(), world.begin(), world.begin() + 5);
    Put("StatePackets", "scene-and-state", Frame(state, 1));
    // The interaction harness's table, in its order.
    const std::vector<uint8_t> interaction = {0x56, 0x66, 0x6C, 0x6F, 0x71, 0x74, 0x7C, 0x93, 0x95, 0x99, 0x9E,
                                              0xB4, 0xB7, 0xBA, 0xBB, 0x1A, 0x25, 0x3C, 0x78, 0x90, 0x1D};
    Put("InteractionPackets", "scene", Frame(world, 2, interaction));
    // The login harness: a phase byte, then packets by their place in its table.
    {
        using testshard::ShardPacket;
        const std::vector<uint8_t> login = {0x81, 0x82, 0x85, 0x86, 0x88, 0x8B, 0x8C, 0x98, 0x9A,
                                            0xA5, 0xA6, 0xA8, 0xA9, 0xAA, 0xAB, 0xAF, 0xB0, 0xC2};
        ShardPacket list(0xA8, true);
        list.U8(0x5D).U16(2);
        list.U16(1).Text("Norvane", 32).U8(10).U8(0).U32(0x7F000001u);
        list.U16(2).Text("Full shard", 32).U8(100).U8(5).U32(0);
        const std::vector<Bytes> packets = {list.Done(), ShardPacket(0x8C, false).U32(0x7F000001u).U16(2594).U32(0x1234).Done(),
                                            testshard::CharacterListUpdatePacket({{"Aldo", ""}, {"Mira", "rose"}, {"", ""}}),
                                            testshard::DeleteResultPacket(2), ShardPacket(0x82, false).U8(3).Done()};
        for (uint8_t phase = 0; phase < 4; ++phase)
            Put("LoginPackets", "phase-" + std::to_string(phase), Cat(Bytes{phase}, Frame(packets, 2, login)));
        // Server-described gumps of the install's art (frame 5100, the question box 2070, the
        // yes and no buttons 2074 and 2071), with every element kind, pages, groups and flags.
        auto gump = [](uint32_t x, uint32_t y, const std::string& layout, const std::vector<std::u16string>& lines) {
            ShardPacket p(0xB0, true);
            p.U32(0x40000100u).U32(0x77).U32(x).U32(y).U16(uint16_t(layout.size() + 1));
            p.Bytes(reinterpret_cast<const uint8_t*>(layout.c_str()), layout.size() + 1);
            p.U16(uint16_t(lines.size()));
            for (const std::u16string& l : lines) {
                p.U16(uint16_t(l.size()));
                for (char16_t u : l) p.U16(uint16_t(u));
            }
            return p.Done();
        };
        const std::string everyKind =
            "{page 0}{resizepic 0 0 5100 320 240}{gumppic 10 10 2070}{text 20 20 0 0}{tilepic 250 20 100}{page 1}"
            "{checkbox 20 130 2071 2072 1 5}{group 1}{radio 80 130 2071 2072 1 6}{radio 140 130 2071 2072 0 7}"
            "{group 0}{croppedtext 20 100 60 20 0 2}{textentry 20 160 200 20 0 9 1}{button 20 200 2074 2075 0 2 0}"
            "{button 200 200 2074 2075 1 0 42}{page 2}{text 20 60 33 3}{button 20 200 2071 2072 0 1 0}";
        const std::vector<std::u16string> lines = {u"Norvane", u"entry", u"a cropped text far too long to fit",
                                                   u"\u4E00\u4E8C page two"};
        for (uint8_t key = 0; key < 8; key += 3)
            Put("LoginPackets", "b0-every-kind-key" + std::to_string(key),
                Cat(Bytes{uint8_t(key << 5)}, Frame({gump(40, 30, everyKind, lines)}, 2, login)));
        Put("LoginPackets", "b0-flags-far-place",
            Cat(Bytes{0}, Frame({gump(0xFFFFFF00u, 0x7FFFFFF0u, "{nomove}{noclose}{nodispose}" + everyKind, lines)}, 2,
                                login)));
        Put("LoginPackets", "b0-two-gumps",
            Cat(Bytes{1 << 5}, Frame({gump(0, 0, everyKind, lines), gump(300, 200, "{textentry 0 0 90 18 0 1 1}", lines)},
                                     2, login)));
    }
    // The connection's cutter: plain, then Huffman-coded as the game connection sends.
    Bytes plain;
    for (const Bytes& b : world) plain.insert(plain.end(), b.begin(), b.end());
    Put("packet_cutter", "plain", Cat(Bytes{0x00, 7}, plain));
    Bytes coded;
    for (const Bytes& b : world) HuffmanEncode(b.data(), b.size(), coded);
    Put("packet_cutter", "huffman", Cat(Bytes{0x01, 13}, coded));
    Put("huffman", "packets", Cat(Bytes{17}, coded));
    for (size_t i = 0; i < world.size(); i += 3) Put("PacketReader", "packet-" + std::to_string(i), Cat(Bytes{0x1B}, world[i]));
}

void FileSeeds(const fs::path& d) {
    // Data files whole (or their first part), as the file targets read them.
    Put("HuesMul", "hues", Read(d / "hues.mul", 16384));
    Put("FontsMul", "fonts", Read(d / "fonts.mul", 65536));
    Put("RegionsMul", "regions", Read(d / "regions.mul", 65536));
    Bytes lightIdx = Read(d / "lightidx.mul", 1200);
    lightIdx.resize(1200, 0xFF);
    Put("LightShapes", "lights", Cat(lightIdx, Read(d / "light.mul", 60000)));
    Put("AnimDataMul", "animdata", Read(d / "animdata.mul", 32768));
    const Bytes tiles = Read(d / "tiledata.mul");
    Put("TileDataMul", "land", Cat(Bytes{0}, Bytes(tiles.begin(), tiles.begin() + std::min<size_t>(tiles.size(), 16384))));
    if (tiles.size() > 428032)
        Put("TileDataMul", "statics", Cat(Bytes{1}, Bytes(tiles.begin() + 428032, tiles.begin() + std::min<size_t>(tiles.size(), 428032 + 16384))));
    Put("PaletteAnimInfo", "both", Split(Read(d / "palette.mul"), Read(d / "animinfo.mul")));
    Put("PaletteAnimInfo", "short", Split(Read(d / "palette.mul", 700), Read(d / "animinfo.mul", 301)));
    for (const char* f : {"nv.cfg", "login.cfg"}) Put("ConfigParser", f, Read(d / f));
    Put("SettingsFile", "install", Cat(Bytes{'C', ':', '\\', 'd', 'i', 'r', '\n'}, Read(d / "settings.ini")));

    // Textures: one of each size; the index and data cut as the target reads them.
    {
        datagen::IndexedFileWriter tex;
        tex.setItem(0, datagen::EncodeTexture(datagen::DrawTexture(64, 0x1234, 1, 0)), 0);
        tex.setItem(2, datagen::EncodeTexture(datagen::DrawTexture(128, 0x4321, 2, 1)), 1);
        Put("Textures", "two", Split(tex.indexBytes(), tex.dataBytes()));
    }
    // Art, animation and multi entries from their pairs, behind each harness's prefix.
    const Bytes artIdx = Read(d / "artidx.mul"), art = Read(d / "art.mul");
    int k = 0;
    for (const Bytes& e : Entries(artIdx, art, 4, 0x4000)) {
        Put("ArtBlit", "art-" + std::to_string(k), Cat(Bytes{0, 0, 0, 0, 120, 0, 90, 0, 10, 0, 10, uint8_t(k)}, e));
        ++k;
    }
    // Mode 1 (mapped in place), the split after the first 100 index records, then verdata.mul.
    const Bytes someIdx(artIdx.begin(), artIdx.begin() + std::min<size_t>(artIdx.size(), 1200));
    Put("IndexVerdataReader", "mapped",
        Cat(Bytes{1, uint8_t(someIdx.size()), uint8_t(someIdx.size() >> 8)}, Cat(someIdx, Read(d / "verdata.mul", 8000))));
    const Bytes animIdx = Read(d / "anim.idx"), anim = Read(d / "anim.mul");
    k = 0;
    for (const Bytes& e : Entries(animIdx, anim, 3)) {
        const Bytes head = {0, 0, 0, 0, 128, 0, 96, 0, 60, 0, 90, 0, 0, 0, uint8_t(k), uint8_t(k & 1)};
        if (e.size() > 16384) continue;
        Put("AnimFrames", "entry-" + std::to_string(k), Cat(head, e));
        Put("SeatedFigure", "entry-" + std::to_string(k), Cat(head, e));
        ++k;
    }
    const Bytes multiIdx = Read(d / "multi.idx"), multi = Read(d / "multi.mul");
    k = 0;
    for (const Bytes& e : Entries(multiIdx, multi, 2)) Put("MultiRecords", "multi-" + std::to_string(k++), Cat(Bytes{3, 5, 1, 0xFF}, e));
    // Statics: the blocks of the small world behind the centre and steps.
    Put("MapStatics", "world", Cat(Bytes{1, 2, 3, 0x10, 0x04, 0x20, 0x04, 0, 0x1B, 3, 4, 0}, Read(d / "statics0.mul", 16384)));

    // Gump art items behind the harness's size word, clip and place.
    const Bytes gumpIdx = Read(d / "gumpidx.mul"), gumpArt = Read(d / "gumpart.mul");
    k = 0;
    for (int n = 0; n < int(gumpIdx.size() / 12) && k < 6; ++n) {
        const Bytes e = Entry(gumpIdx, gumpArt, n);
        const uint32_t extra = Extra(gumpIdx, n);
        const int w = int(extra >> 16), h = int(extra & 0xFFFF);
        if (e.empty() || e.size() > 32768 || w > 0x7FF || h > 255) continue;
        Bytes head = Cat(Le16(uint16_t(w)), Bytes{uint8_t(h), 0, 0, 0, 0, 80, 0, 60, 0});
        head = Cat(head, Cat(Le16(uint16_t(k * 7)), Bytes{uint8_t(k * 3)}));
        Put("GumpArt", "art-" + std::to_string(n), Cat(head, e));
        ++k;
    }
    // The sound pair: the first sounds re-indexed into a small pair.
    {
        const Bytes soundIdx = Read(d / "soundidx.mul"), sound = Read(d / "sound.mul");
        datagen::IndexedFileWriter pair;
        for (int n = 0; n < 4; ++n)
            if (Bytes e = Entry(soundIdx, sound, n); !e.empty()) pair.setItem(n, Bytes(e.begin(), e.begin() + std::min<size_t>(e.size(), 4000)), int32_t(Extra(soundIdx, n)));
        Put("SoundRecords", "four-sounds", Split(pair.indexBytes(), pair.dataBytes()));
    }
    // The course map's land outline: the whole world shaded small, and a rectangle of it.
    {
        const Bytes rle = Read(d / "mzezudap.rle", 65536 - 10);
        Put("CourseMapFile", "world", Cat(Cat(Cat(Le16(0), Le16(0)), Cat(Le16(5120), Le16(4096))), Cat(Bytes{160, 128}, rle)));
        Put("CourseMapFile", "corner", Cat(Cat(Cat(Le16(0), Le16(0)), Cat(Le16(400), Le16(40))), Cat(Bytes{200, 20}, rle)));
        // A 16 x 16 map of its own: land runs, water runs, a last run past the end.
        Bytes small = Cat(Bytes{16, 0, 0, 0, 16, 0, 0, 0}, Bytes{0x85, 0x03, 0xFF, 0x10, 0x8A, 0x7F, 0xFF});
        Put("CourseMapFile", "small", Cat(Cat(Cat(Le16(100), Le16(100)), Cat(Le16(5000), Le16(4000))), Cat(Bytes{64, 48}, small)));
    }
    // The radar's colours with the map block and statics at the synthetic world's start.
    {
        const int block = (datagen::world::kStartX / 8) * 512 + datagen::world::kStartY / 8;
        const Bytes map0 = Read(d / "map0.mul");
        Bytes cells(196, 0);
        if (map0.size() >= size_t(block + 1) * 196) cells.assign(map0.begin() + block * 196, map0.begin() + (block + 1) * 196);
        const Bytes statics = Entry(Read(d / "staidx0.mul"), Read(d / "statics0.mul"), block);
        const Bytes head = Cat(Cat(Le16(datagen::world::kStartX), Le16(datagen::world::kStartY)), Bytes{0, 0});
        const Bytes colours = Read(d / "radarcol.mul");
        Put("RadarColours", "start", Cat(head, Split(colours, Cat(cells, statics))));
        Put("RadarColours", "short-table", Cat(Bytes{0x10, 0x04, 0x20, 0x04, 0x47, 1}, Split(Bytes(colours.begin(), colours.begin() + std::min<size_t>(colours.size(), 1001)), Cat(cells, statics))));
    }
    // Key names as the install writes them, with other line ends.
    {
        const Bytes names = Read(d / "keynames.txt");
        Put("KeyNames", "install", names);
        Bytes crlf, cr;
        for (uint8_t c : names) {
            if (c == '\n') crlf.push_back('\r');
            crlf.push_back(c);
            cr.push_back(c == '\n' ? '\r' : c);
        }
        Put("KeyNames", "crlf", crlf);
        Put("KeyNames", "cr", cr);
    }
    // Language files: the code table and every section.
    for (const auto& f : fs::recursive_directory_iterator(d)) {
        if (!f.is_regular_file()) continue;
        const std::string rel = fs::relative(f.path(), d).string();
        if (rel.rfind("language", 0) != 0 && rel.find(".iff") == std::string::npos) continue;
        std::string name = rel;
        for (char& c : name)
            if (c == '/' || c == '\\') c = '_';
        const Bytes b = Read(f.path(), 65536);
        Put("IffReader", name, b);
        Put("LanguageSectionReader", name, b);
    }
    // Unicode fonts: the glyph bytes behind the offset table.
    const Bytes uni = Read(d / "unifont.mul");
    if (uni.size() > 65536 * 4) Put("UnicodeFontFile", "glyphs", Bytes(uni.begin() + 65536 * 4, uni.begin() + std::min<size_t>(uni.size(), 65536 * 4 + 32768)));
}

void MadeSeeds() {
    // Server gump layouts: two pages, groups, every element kind; then the text lines.
    static const char kLines[] = "\0first\0second line";
    const std::string lines(kLines, sizeof kLines - 1);
    PutText("GenericGumpLayout", "two-pages",
            "{page 0}{resizepic 0 0 5100 300 200}{text 20 20 0 0}{page 1}{button 20 150 100 101 0 2 0}"
            "{checkbox 20 50 200 201 1 5}{group 1}{radio 20 80 200 201 1 6}{radio 60 80 200 201 0 7}{group 0}"
            "{page 2}{textentry 20 50 200 20 0 9 1}{croppedtext 20 80 40 20 0 1}{tilepic 20 100 7}"
            "{button 20 150 100 101 1 0 42}" + lines);
    PutText("GenericGumpLayout", "flags", "{nomove}{NOCLOSE}{ nodispose }{  GumpPic 1 2 3 }");
    // Pictures of both depths and kinds, both origins.
    const std::vector<uint32_t> rgb = {0x000000, 0x050607, 0xFF8000, 0x1008C8, 0x808080, 0x808080};
    for (bool rle : {false, true}) {
        const std::string kind = rle ? "rle" : "raw";
        Put("TgaReader", "24-" + kind, datagen::EncodeTga24(3, 2, rgb, rle, "id"));
        Bytes top = datagen::EncodeTga16(3, 2, {0x8123, 0, 0x7FFF, 0x7FFF, 0x7FFF, 1}, rle);
        top[17] |= 0x20;
        Put("TgaReader", "16-top-" + kind, top);
    }
    // Character data: the five speech hues, then the five emote hues.
    Bytes hues = {2};
    for (int i = 0; i < 10; ++i) hues.insert(hues.end(), {uint8_t(0x30 + i), uint8_t(i & 1)});
    Put("CharData", "slot-2", hues);
    // Skill tables: the install's skill entries, and a skillgrp.mul of three groups.
    {
        Bytes skills = {0};
        for (const datagen::SkillEntry& e : datagen::InstallSkills()) {
            skills.push_back(uint8_t(1 + std::strlen(e.name)));
            skills.push_back(e.flags);
            skills.insert(skills.end(), e.name, e.name + std::strlen(e.name));
        }
        Put("SkillTables", "install", skills);
        Bytes groups = {1, 3, 0, 0, 0};
        for (const char* g : {"Combat", "Crafts"}) {
            Bytes name(17, 0);
            std::memcpy(name.data(), g, std::strlen(g));
            groups.insert(groups.end(), name.begin(), name.end());
        }
        for (int s = 0; s < 50; ++s) groups.insert(groups.end(), {uint8_t(s % 3), 0, 0, 0});
        Put("SkillTables", "groups", groups);
    }
    // Filter lists as the client saves them.
    {
        Bytes words;
        for (const char* w : {"gnarl", "snerk", "a-much-longer-word-than-the-field-can-hold"}) {
            for (const char* c = w; *c; ++c) {
                const uint16_t u = CApp::ScrambleWordUnit(uint8_t(*c));
                words.insert(words.end(), {uint8_t(u), uint8_t(u >> 8)});
            }
            const uint16_t nl = CApp::ScrambleWordUnit('\n');
            words.insert(words.end(), {uint8_t(nl), uint8_t(nl >> 8)});
        }
        Bytes ignore;
        for (int i = 0; i < 3; ++i) {
            Bytes rec(34, 0);
            const std::string who = "Player" + std::to_string(i);
            std::copy(who.begin(), who.end(), rec.begin());
            rec[30] = uint8_t(i + 1);
            ignore.insert(ignore.end(), rec.begin(), rec.end());
        }
        Put("FilterLists", "both", Split(words, ignore));
    }
    // Speech: Unicode speech from the player, unknown and unterminated texts, a message by an
    // unknown number, an 8-bit message; every obscene word chosen.
    {
        auto speech = [](uint8_t id, uint32_t serial, uint8_t type, const std::string& name, const Bytes& tail) {
            Bytes p = {id, 0, 0, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial),
                       0x01, 0x90, type, 0x00, 0x35, 0x00, 0x03};
            if (id == 0xAE) p.insert(p.end(), {'e', 'n', 'u', 0});
            if (id == 0xC1) p.insert(p.end(), {0x00, 0x0F, 0x42, 0x41});
            Bytes n(30, 0);
            std::copy(name.begin(), name.end(), n.begin());
            p.insert(p.end(), n.begin(), n.end());
            p.insert(p.end(), tail.begin(), tail.end());
            return p;
        };
        const Bytes darn = {0, 'D', 0, 'a', 0, 'r', 0, 'n', 0, ' ', 0xD8, 0x3D, 0xDC, 0xA9, 0, '@', 0, '@', 0, 0};
        const std::vector<Bytes> packets = {
            speech(0xAE, 0x100, 0, "Mira", darn),
            speech(0xAE, 0x999, 2, "Nobody", Bytes{0, 'h', 0, 'i', 0}),  // odd count, no terminator
            speech(0xAE, 0xFFFFFFFF, 6, "", Bytes{}),
            speech(0xC1, 0x100, 0, "Mira", Bytes{0, 'x', 0, 0}),
            speech(0x1C, 0x100, 0, "Mira", Bytes{'d', 'a', 'r', 'n', 0}),
        };
        Put("SpeechPackets", "speech", Cat(Bytes{0x3F}, Frame(packets, 2, {0xAE, 0xC1, 0x1C, 0x1A, 0x78})));
    }
    // Messages by number with argument places: the shard's welcome with both fields, the tide
    // over the player with one field too many and an odd byte, a cut through a surrogate pair,
    // and eleven places filled. The fields are those of the shard's packet builder.
    {
        auto wide = [](const std::u16string& t) {
            Bytes b;
            for (char16_t c : t) b.insert(b.end(), {uint8_t(c >> 8), uint8_t(c)});
            return b;
        };
        auto arguments = [](const std::u16string& fields) {
            const Bytes p = testshard::LocalizedMessagePacket(0xFFFFFFFFu, 0, 0, 0x35, 3, testshard::kWelcomeMessage,
                                                              "System", fields);
            return Bytes(p.begin() + 48, p.end());
        };
        auto seed = [&](uint8_t limit, uint8_t selector, const std::u16string& text, const Bytes& args) {
            const Bytes t = wide(text);
            return Cat(Cat(Bytes{limit, selector, uint8_t(text.size() >> 8), uint8_t(text.size())}, t), args);
        };
        Put("LocalizedArguments", "welcome", seed(128, 0, u"Welcome, ~1_NAME~, to ~2_PLACE~!", arguments(u"Tester\tHarbor")));
        Bytes odd = arguments(u"high\tlow");
        odd.resize(odd.size() - 2);  // no terminator
        odd.push_back(0x41);
        Put("LocalizedArguments", "extra-and-odd", seed(128, 0x81, u"The tide is ~1_LEVEL~ today.", odd));
        Put("LocalizedArguments", "cut-pair", seed(1, 2, u"~1~~1~", arguments(u"x\U0001F600abc")));
        Put("LocalizedArguments", "eleven", seed(255, 2, u"~1~~2~~3~~4~~5~~6~~7~~8~~9~~10~~11_LAST~",
                                                  arguments(u"1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11")));
    }
    // Shard echoes: three shards, replies from each, one bogus.
    {
        Bytes in = {3};
        for (int pass = 0; pass < 3; ++pass)
            for (int shard = 0; shard < 3; ++shard) {
                Bytes echo(40, 0);
                echo[0] = 0x2E, echo[1] = 0xE0, echo[2] = uint8_t(shard), echo[3] = uint8_t(pass);
                in.insert(in.end(), {uint8_t(1 + pass), uint8_t(shard), 40});
                in.insert(in.end(), echo.begin(), echo.end());
            }
        in.insert(in.end(), {2, 0xF5, 4, 0x2E, 0xE0, 0x07, 0x00});
        Put("ShardEchoes", "three-shards", in);
    }
    // HTML pages and mail: a flag word, width, caret, selection end and scroll, then UTF-16 units.
    {
        auto page = [](uint16_t flags, uint8_t width, uint8_t caret, uint8_t selEnd, const std::u16string& text) {
            Bytes b = {uint8_t(flags), uint8_t(flags >> 8), width, caret, selEnd, 0};
            for (char16_t u : text) b.insert(b.end(), {uint8_t(u), uint8_t(u >> 8)});
            return b;
        };
        Put("HTMLLayout", "page", page(0, 120, 0, 0,
                                        u"<TITLE>Norvane</TITLE><BODY TEXT=NAVY LINK=RED LEFTMARGIN=3 TOPMARGIN=2>"
                                        u"<H1>News</H1><P ALIGN=CENTER>The <B>harbour</B> opens <I>today</I>.</P>"
                                        u"<BQ>quoted \"text\" <A HREF=\"#end\">jump</A></BQ><BR>"
                                        u"<A INT HREF=\"http://norvane.invalid/\">home</A> <A NAME=\"end\">end</A>"
                                        u"<BASEFONT SIZE=2 COLOR=#FF8000>small <STRONG>strong</STRONG><EM>em</EM></BODY>"));
        Put("HTMLLayout", "editable", page(0, 60, 5, 9, u"one two three\nfour five six seven"));
        Put("HTMLLayout", "single-line", page(0x1 | 0x10, 40, 1, 1, u"a very long single line\nof text"));
        Put("HTMLLayout", "shrink", page(0x100 | 0x800, 50, 0, 0, u"<BIG>large words that do not fit</BIG>"));
        Put("HTMLLayout", "cjk", page(0x4000, 50, 3, 0, u"\u4E00\u4E01\u4E02\u4E03\u4E04\u4E05\u4E06 ab"));
        Put("HTMLLayout", "nested", page(0, 80, 0, 0, u"<B><I><U><DIV ALIGN=RIGHT><SMALL>x</BIG>y</P>z\xD800"));
        // The units are little-endian UTF-16, so the tokens are too.
        std::vector<std::string> tokens = {"<B>", "</B>", "<I>", "<U>", "<P ALIGN=RIGHT>", "<DIV ALIGN=CENTER>", "</P>", "</DIV>",
                            "<CENTER>", "</CENTER>", "<BQ>", "</BQ>", "<BR>", "<EM>", "<STRONG>", "<H1>", "<H6>",
                            "<SMALL>", "<BIG>", "<A HREF=\"", "<A NAME=\"", "<A INT HREF=\"#", "</A>",
                            "<BASEFONT SIZE=", " COLOR=", "<TITLE>", "</TITLE>", "<BODY TEXT=RED", " BGCOLOR=#",
                            " LEFTMARGIN=", " RIGHTMARGIN=", "</BODY>", "\"", "\\", "\n", " "};
        for (std::string& t : tokens) {
            std::string wide;
            for (char c : t) wide += {c, '\0'};
            t = wide;
        }
        Dict("HTMLLayout", tokens);
        Dict("HTMLBoxEditing", tokens);
    }
    // The HTML box: a flag word, width, height, tab byte, an operation count, the operations
    // (kind, a, b) and the text. Kinds: 0 a key of the table (b: Shift, Ctrl), 1 a character,
    // 2 press, 3 drag, 4 release, 5 scroll step, 6 thumb, 7 new size, 8 right release,
    // 9 highlight, 10 deletions, 11 inserted text.
    {
        auto box = [](uint16_t flags, uint8_t w, uint8_t h, uint8_t tab, const std::vector<std::array<uint8_t, 3>>& ops,
                      const std::u16string& text) {
            Bytes b = {uint8_t(flags), uint8_t(flags >> 8), w, h, tab, uint8_t(ops.size())};
            for (const auto& op : ops) b.insert(b.end(), op.begin(), op.end());
            for (char16_t u : text) b.insert(b.end(), {uint8_t(u), uint8_t(u >> 8)});
            return b;
        };
        Put("HTMLBoxEditing", "compose",
            box(0, 120, 60, 0,
                {{2, 20, 20}, {1, 'a', 0}, {0, 0, 1}, {0, 0, 1}, {0, 7, 1}, {0, 6, 1}, {0, 1, 0}, {0, 10, 0},
                 {11, 5, 'x'}, {0, 8, 0}, {5, 0, 1}, {6, 50, 100}, {3, 40, 30}, {4, 40, 30}},
                u"[Enter message here.] one two three\nfour five six seven"));
        Put("HTMLBoxEditing", "page",
            box(2, 200, 80, 0, {{5, 0, 1}, {5, 0, 1}, {4, 20, 20}, {6, 1, 1}, {9, 1, 0}, {7, 3, 4}},
                u"<TITLE>T</TITLE><BODY TEXT=NAVY><H1>News</H1><A HREF=\"#end\">jump</A><BR>a<BR>b<BR>c<BR>"
                u"<A NAME=\"end\">end</A> <A HREF=\"http://norvane.invalid/\">x</A>"));
        Put("HTMLBoxEditing", "field",
            box(0x135, 60, 20, 1, {{2, 5, 5}, {1, 'q', 0}, {0, 9, 0}, {0, 2, 0}, {0, 10, 0}, {10, 1, 1}, {0, 6, 1}},
                std::u16string(100, u'x')));
        Put("HTMLBoxEditing", "cjk",
            box(0x20, 50, 50, 0, {{2, 9, 9}, {0, 3, 0}, {0, 2, 1}, {0, 7, 1}, {0, 6, 1}, {0, 6, 0}},
                u"\u4E00\u4E01\u4E02\u4E03\u4E04 ab\ncd\xD800 \u4E05\u4E06\u4E07"));
    }
    PutText("BrowserAddress", "plain", "https://www.norvane.invalid/account?id=7");
    PutText("BrowserAddress", "command", "browser --new-window \"%1\"\nhttp://norvane.invalid/");
    PutText("MessengerLines", "lines", std::string("\x01") + "MSG 1 Hello there\r\nPAGE http://norvane.invalid/\r\nCHAT gm|Hi\r\n");
    for (int song : {0, 7, 23}) Put("MidiFile", "song-" + std::to_string(song), datagen::MakeSong(song));
    Put("PlayerWalk", "walk", Bytes{0, 2, 1, 0, 1, 0, 0, 0, 0, 5, 4, 0, 3, 0, 7, 3, 1, 2, 1, 0});
    Put("SequenceEntries", "entries", Bytes{2, 0, 4, 1, 2, 3, 4, 3, 6, 0, 0, 1, 0, 0x10, 0x00, 7, 2, 0xFF, 0x01});
}

// The text box's editor: a box (width, height, line limit, flags), then keys and box operations
// as little-endian u16 units (0xFFF0-0xFFFA the operations).
void TextBoxEditorSeeds() {
    auto keys = [](uint8_t w, uint8_t h, uint8_t limit, uint8_t flags, const std::vector<uint16_t>& units) {
        Bytes b = {w, h, limit, flags};
        for (uint16_t u : units) b.insert(b.end(), {uint8_t(u), uint8_t(u >> 8)});
        return b;
    };
    const uint16_t kLeft = 0xE025, kRight = 0xE027, kHome = 0xE024, kEnd = 0xE023, kDelete = 0xE02E;
    Put("TextBoxEditor", "typing", keys(120, 40, 4, 1, {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', 13,
                                                       'a', 'b', kLeft, kLeft, 'x', 8, kDelete, kEnd, 13}));
    Put("TextBoxEditor", "navigation", keys(30, 18, 2, 3, {'a', 'b', 'c', kHome, kDelete, kRight, kRight, kRight, 8,
                                                         0xE026, 0xE028, 9, 27, 'z', 13, 13}));
    Put("TextBoxEditor", "operations", keys(60, 50, 8, 1, {0xFFF7, 0x7C00, 0xFFF7, 3, 0xFFF0, 0xFFF1, 0xFFF2, 0xFFFF,
                                                         0xFFF4, 0xFFF5, 0xFFF3, 0x1234, 0xFFF8, 5, 0xFFF9, 0xFFF6,
                                                         'q', 0x4E01, 13}));
    // Pasted to the 1023-character limit, then typed at it.
    Put("TextBoxEditor", "long-line", keys(200, 100, 3, 1, {0xFFFA, 0xFFFA, 0xFFFA, 0xFFFA, 'm', 0xE024, 'n', 8, 13}));
}

// Movies and frames from the movie writer: small pictures, every frame kind and audio form.
void MovieSeeds() {
    datagen::MoviePicture pic;
    pic.width = 64;
    pic.height = 48;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) pic.pixels.push_back({uint8_t(40 + x * 2), uint8_t(60 + y * 3), uint8_t(x < 32 ? 200 : 80)});
    std::vector<datagen::MovieRgb> palette;
    for (int i = 0; i < 16; ++i) palette.push_back({uint8_t(i * 16), uint8_t(255 - i * 16), 90});
    Bytes idx(64 * 48), idx2(64 * 48);
    for (size_t i = 0; i < idx.size(); ++i) {
        idx[i] = uint8_t((i / 64 / 4 + i % 64 / 4) % 16);
        idx2[i] = i % 64 >= 4 ? idx[i - 4] : 3;
    }
    auto record = [](int kind, const Bytes& payload) {
        Bytes r = {uint8_t(kind), uint8_t(payload.size()), uint8_t(payload.size() >> 8)};
        r.insert(r.end(), payload.begin(), payload.end());
        return r;
    };
    Bytes key = datagen::EncodeKeyFrame(64, 48, palette, idx), delta = datagen::EncodeDeltaFrame(64, 48, idx, idx2, {{0, 0}, {4, 0}});
    Bytes frames = record(1, key);
    Bytes d = record(2, delta);
    frames.insert(frames.end(), d.begin(), d.end());
    Put("MovieFrames", "palette", frames);
    Put("MovieFrames", "kind3", record(3, datagen::EncodeKind3Frame(pic, 60)));
    Put("MovieFrames", "kind4", record(4, datagen::EncodeKind4Frame(pic, nullptr, 70, false)));
    Put("MovieFrames", "kind4-precise", record(4 | 8, datagen::EncodeKind4Frame(pic, nullptr, 70, true)));
    int hist[4] = {0, 0, 0, 0}, ima[4] = {0, 0, 0, 0};
    std::vector<int16_t> tone;
    for (int i = 0; i < 560; ++i) tone.push_back(int16_t((i % 40) * 600 - 12000));
    Put("MovieFrames", "audio", record(5, datagen::EncodeXaChunk(tone, 2, hist)));
    Put("MovieFrames", "lz", record(6, datagen::LzCompress(idx)));

    // Whole movies: audio forms under their headers, then frames of each kind.
    Bytes movie;
    datagen::AppendMovieChunk(movie, "SCHl", datagen::AudioHeaderPayload(1, 7, 22050));
    datagen::AppendMovieChunk(movie, "SCDl", datagen::EncodeXaChunk(Bytes16(tone.begin(), tone.begin() + 280), 1, hist));
    datagen::AppendMovieChunk(movie, "kVGT", key);
    datagen::AppendMovieChunk(movie, "SCHl", datagen::AudioHeaderPayload(2, 10, 22050));
    datagen::AppendMovieChunk(movie, "SCDl", datagen::EncodeImaChunk(tone, ima));
    datagen::AppendMovieChunk(movie, "fVGT", delta);
    datagen::AppendMovieChunk(movie, "SCCl", {1, 2, 3});
    datagen::AppendMovieChunk(movie, "pQGT", datagen::EncodeKind3Frame(pic, 60));
    datagen::AppendMovieChunk(movie, "pIQT", datagen::EncodeKind4Frame(pic, nullptr, 70, true));
    datagen::AppendMovieChunk(movie, "SCEl", {});
    Put("MovieFile", "all-kinds", movie);
    // Sound after runs of pictures: when it plays, the audio clock is ahead of the pictures,
    // which are then decoded without being shown until they catch up. Under 4 KB, so that the
    // inputs made from it stay as short as the others.
    int fresh[4] = {0, 0, 0, 0};
    const Bytes sound = datagen::EncodeXaChunk(Bytes16(tone.begin(), tone.begin() + 280), 1, fresh);
    Bytes ahead;
    datagen::AppendMovieChunk(ahead, "SCHl", datagen::AudioHeaderPayload(1, 7, 22050));
    datagen::AppendMovieChunk(ahead, "kVGT", key);
    for (int run = 0; run < 3; ++run) {
        for (int i = 0; run < 2 && i < 4; ++i) datagen::AppendMovieChunk(ahead, "kVGT", key);
        if (run == 2) datagen::AppendMovieChunk(ahead, "pQGT", datagen::EncodeKind3Frame(pic, 60));
        if (run == 2) datagen::AppendMovieChunk(ahead, "pIQT", datagen::EncodeKind4Frame(pic, nullptr, 70, true));
        for (int i = 0; i < 2; ++i) datagen::AppendMovieChunk(ahead, "SCDl", sound);
    }
    datagen::AppendMovieChunk(ahead, "SCEl", {});
    Put("MovieFile", "sound-ahead", ahead);
    Bytes silent;
    datagen::AppendMovieChunk(silent, "pQGT", datagen::EncodeKind3Frame(pic, 40));
    datagen::AppendMovieChunk(silent, "pIQT", datagen::EncodeKind4Frame(pic, nullptr, 100, false));
    Put("MovieFile", "silent", silent);
    // Every chunk tag, and the audio header's markers and records (2 channels; forms 7 and 10;
    // 22050 a second).
    Dict("MovieFile", {"SCHl", "1SNh", "lHCS", "SEAD", "SCDl", "SNDC", "CDNS", "1SNd", "SCEl", "SEND", "1SNe", "SCCl",
                       "SCLl", "lCCS", "lLCS", "kVGT", "TGVk", "fVGT", "TGVf", "pQGT", "MQMf", "pIQT", "QM2f",
                       "\xFD", "\x8A", "\x82\x01\x02", "\x83\x01\x07", "\x83\x01\x0A", "\x84\x02\x56\x22"});
}

// The fallback intro movie: small AVI files from the ffmpeg tool (as the movie tests make theirs),
// behind the harness's size byte; none when the tool is missing.
void VideoSeeds() {
    const struct {
        const char* name;
        const char* args;
    } kinds[] = {
        {"mjpeg-pcm", "-f lavfi -i color=c=red:s=32x24:r=10:d=0.3 -f lavfi -i sine=frequency=440:sample_rate=22050:duration=0.3"
                      " -c:v mjpeg -q:v 5 -c:a pcm_s16le"},
        {"raw-video", "-f lavfi -i testsrc=s=16x12:r=5:d=0.4 -c:v rawvideo -pix_fmt bgr24"},
        {"sound-only", "-f lavfi -i sine=frequency=300:sample_rate=11025:duration=0.2 -c:a pcm_u8"},
    };
    for (const auto& k : kinds) {
        const std::string file = (fs::path(gOut) / "video.avi").string();
        const std::string cmd = std::string("ffmpeg -nostdin -v error -y ") + k.args + " -f avi '" + file + "'";
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "norvane-fuzzseeds: no '%s' video seed (the ffmpeg tool failed)\n", k.name);
            continue;
        }
        Put("VideoFile", k.name, Cat(Bytes{0x09}, Read(file)));
        fs::remove(file);
    }
}

void Dictionaries() {
    std::vector<std::string> directives;
    for (const ConfigDirective* d = configDirectives; d->name; ++d) {
        directives.push_back(d->name);
        directives.push_back(std::string(d->name) + "=");
    }
    for (const char* v : {"on", "off", "yes", "no", "#FF8000", "0x1F", "127.0.0.1,2593", "\r\n", "\t", ","}) directives.push_back(v);
    Dict("ConfigParser", directives);
    Dict("SettingsFile", {"ExePath=", "InstCDPath=", "HWProfile/", "HWProfile/CPUType=", "=", "\\n", "\\r", "\\\\", "\n"});
    Dict("BrowserAddress", {"http://", "https://", "HTTP://", "javascript:", "file://", "%1", "\"%1\"", "\n", "@", ":", "/", "?", "#", "%20"});
    Dict("GenericGumpLayout", {"{", "}", "{page ", "{group ", "{gumppic ", "{tilepic ", "{resizepic ", "{text ",
                               "{croppedtext ", "{textentry ", "{button ", "{checkbox ", "{radio ", "{nomove}",
                               "{noclose}", "{nodispose}", " -1", " 4096", " 99999999999", std::string(1, '\0')});
    std::vector<std::string> macroWords = {"\n", "\r\n", "#", "########", " 0 0 0", " 1 1 1", "F1", "Num 7", "A b c"};
    for (const char* a : macroActionNames) macroWords.push_back(std::string(a) + " ");
    for (const char* a : macroDirectionNames) macroWords.push_back(a);
    for (const char* a : macroWindowNames) macroWords.push_back(a);
    Dict("MacroFile", macroWords);
    Dict("MessengerLines", {"\r\n", "MSG ", "PAGE ", "CHAT ", "|", "http://", "mailto:"});
    const std::vector<std::string> iff = {"FORM", "DATA", "LANG", "INFO", "TEXT", "TIME", "POSN", "COLR", "FONT", "TKEY"};
    Dict("IffReader", iff);
    Dict("LanguageSectionReader", iff);
}

}  // namespace

// The menu harness: two split bytes, the shard's menus and queries by their place in its table
// (0x7C, 0xAB), then actions of five bytes (what, x, y) that hover, click, scroll and answer.
void MenuSeeds() {
    const testshard::MenuScene scene = testshard::DefaultMenuScene();
    const std::vector<std::pair<std::string, std::string>> asks = {
        {"item-menu", "item menu"}, {"text-menu", "text menu"}, {"text-query", "text query"},
        {"number-query", "number query"}};
    const Bytes actions = {0, 0, 75, 0, 70, 6, 0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 56, 0, 70,
                           2, 0, 56, 0, 70, 1, 0, 56, 0, 70, 2, 0, 56, 0, 70, 7, 0, 2, 0, 0, 6, 0, 0, 0, 0,
                           5, 0, '4', 0, 0, 5, 0, '2', 0, 0, 9, 0, 0, 0, 0, 3, 0, 10, 0, 10};
    for (const auto& [name, words] : asks) {
        Bytes framed = Frame({scene.Answer(words)}, 2, {0x7C, 0xAB});
        Bytes seed = {uint8_t(framed.size()), uint8_t(framed.size() >> 8)};
        seed.insert(seed.end(), framed.begin(), framed.end());
        seed.insert(seed.end(), actions.begin(), actions.end());
        Put("MenuPackets", name, seed);
    }
}

// The shop and trade harness: two split bytes, the shard's vendor and trade packets by their
// place in the harness's table, then actions of five bytes (what, x, y): double clicks on the
// first row, the bill's accept and the ticks of its signature, a drag and the accept box.
void ShopSeeds() {
    const std::vector<uint8_t> table = {0x78, 0x3C, 0x25, 0x74, 0x24, 0x9E, 0x3B, 0x6F, 0x11, 0x1D, 0x1A, 0x2E};
    auto act = [](Bytes& out, uint8_t what, int x, int y) {
        for (uint8_t b : {what, uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 8), uint8_t(y)}) out.push_back(b);
    };
    Bytes shopping;
    for (int i = 0; i < 2; ++i) {
        act(shopping, 0, 120, 80);
        act(shopping, 1, 120, 80);
        act(shopping, 0, 120, 80);
        act(shopping, 1, 120, 80);
    }
    act(shopping, 0x80 | 9, 0x6110, 1);  // the bill's plus button of the daggers
    act(shopping, 0x80 | 7, 0, 0);
    for (int i = 0; i < 24; ++i) act(shopping, 0x80 | 4, 0, 0);
    act(shopping, 0x80 | 8, 0, 0);
    Bytes trading;
    act(trading, 0x40 | 0, 150, 20);
    act(trading, 0x40 | 2, 190, 60);
    act(trading, 0x40 | 1, 190, 60);
    act(trading, 0x40 | 11, 150, 20);
    const std::vector<std::pair<std::string, std::vector<Bytes>>> scenes = {
        {"buy", testshard::VendorBuyPackets()},
        {"sell", testshard::VendorSellPackets()},
        {"trade", testshard::TradeOfferPackets()}};
    for (const auto& [name, packets] : scenes) {
        std::vector<Bytes> all = packets;
        if (name == "buy") all.push_back(testshard::ShardPacket(0x3B, true).U32(testshard::shop::kVendor).U8(1).Done());
        if (name == "trade")
            all.push_back(testshard::ShardPacket(0x6F, true).U8(2).U32(testshard::shop::kPlayerBox).U32(1).U32(0).U8(0).Done());
        const Bytes framed = Frame(all, 2, table);
        Bytes seed = {uint8_t(framed.size()), uint8_t(framed.size() >> 8)};
        seed.insert(seed.end(), framed.begin(), framed.end());
        const Bytes& actions = name == "trade" ? trading : shopping;
        seed.insert(seed.end(), actions.begin(), actions.end());
        Put("ShopTradePackets", name, seed);
    }
}

// The macro reader's seeds (key names as its harness knows them) and a desktop file with a
// record of every kind.
void ProfessionAndCreditsSeeds() {
    PutText("ProfessionFile", "install", datagen::InstallProfessionText());
    PutText("ProfessionFile", "broken-lines",
            "Begin\nName\nTrueName \"unclosed\nDesc -5\nSkill\nSkill Tactics\nStat Str\nChildren , . \"\nEnd\nEnd\n");
    PutText("ProfessionFile", "self-child", "Begin\nName Loop\nType Category\nChildren Loop loop LOOP\nEnd\n");
    PutText("ProfessionFile", "huge-values", "Begin\nDesc 99999999999999999999\nGump -99999999999\nStat Dex 70000\nSkill Disarm 99999\nEnd\n");
    PutText("CreditsFile", "install", datagen::InstallCreditsText());
    PutText("CreditsFile", "directives", "! color\n!song 3 song x\n! defaultcolor -5 defaultfont 7 font -1\n\n\r\n!=\n!\n");
    PutText("CreditsFile", "no-line-ends", std::string(3000, 'w'));
    Dict("CreditsFile", {"!", "color", "defaultcolor", "font", "defaultfont", "song", "#FFFFFF", "-38", "\r\n"});
    Dict("ProfessionFile", {"Begin", "End", "Name ", "TrueName \"", "Desc ", "TopLevel true", "Gump ", "Type Category",
                            "Children ", "Skill ", "Stat Str ", "Stat Dex ", "Stat Int ", "Swordsmanship", "Stealth"});
}

void MacroAndDesktopSeeds() {
    PutText("MacroFile", "two-macros",
            "F1 0 0 0\nSay hello there\nDelay 3\nBow \nWalk NE\nOpen Overview\nArm/Disarm RightHand\n########\n"
            "Num 7 1 0 0\r\nYell over here\r\n#\r\n\r\nUnknown 0 0 0\nSay skipped\n#\n");
    PutText("MacroFile", "eleven-actions", "1 0 1 0\nBow \nBow \nBow \nBow \nBow \nBow \nBow \nBow \nBow \nBow \nBow \n#\n");
    DesktopFile file;
    file.playerSerial = 0x1000;
    for (uint8_t kind = 0; kind < DSK_KINDS; ++kind) {
        DesktopRecord r;
        r.kind = kind;
        r.x = 10 * kind;
        r.y = 5 * kind;
        r.width = 200;
        r.height = 150;
        r.serial = 0x40000000u + kind;
        r.value = 1;
        for (int i = 0; i < 8; ++i) r.words[i] = 100 + i;
        file.records.push_back(r);
    }
    Put("DesktopFile", "every-kind", FormatDesktopFile(file));
    Bytes cut = FormatDesktopFile(file);
    cut.resize(cut.size() - 3);
    Put("DesktopFile", "cut-short", cut);
}

// The text windows' harness: books, the board and profiles as the shard sends them, keys for
// the front window (pseudo-id 0) between them. Its board stands on a container graphic of the
// harness's tile data.
void TextWindowSeeds() {
    using namespace testshard;
    const std::vector<uint8_t> table = {0x93, 0x66, 0x71, 0xB8, 0x1A, 0x25, 0x1D, 0x00};
    const TextWindowWorld w = DefaultTextWindowWorld();
    const ShardBook& readOnly = w.books[0];
    ShardBook writable = w.books[1];
    const Bytes keys = {0x00, 'H', 'e', 'l', 'l', 'o', ' ', 0x01, 'w', 'o', 'r', 'l', 'd', 0x00, 0x02, 0xF0, 0xF1, 0x0A};
    Put("TextWindowPackets", "read-book",
        Frame({WorldItemPacket(readOnly.serial, readOnly.graphic, 1041, 1056, 0), BookHeaderPacket(readOnly),
               BookPagesPacket(readOnly, {1}), keys, Bytes{0x00, 0xF0}, BookPagesPacket(readOnly, {2, 3})},
              2, table));
    writable.pages = {{"Day one.", "A long line that will wrap around the page"}, {}, {"x"}};
    Put("TextWindowPackets", "write-book",
        Frame({WorldItemPacket(writable.serial, writable.graphic, 1041, 1056, 0), BookHeaderPacket(writable),
               BookPagesPacket(writable, {1, 2, 3}), Bytes{0x00, 0xF2, 120, 40}, keys, keys, Bytes{0x00, 0xF0}},
              2, table));
    std::vector<Bytes> board = {WorldItemPacket(kBoardSerial, 0x0E75, 1041, 1056, 0), BoardOpenPacket(w.boardName)};
    for (const ShardMessage& m : w.messages) {
        board.push_back(ContainerAddItemPacket(m.serial, 0x0EB0, 1, 20, 20, kBoardSerial, 0));
        board.push_back(BoardSummaryPacket(m));
    }
    board.push_back(BoardMessagePacket(w.messages[0]));
    board.push_back(Bytes{0x00, 'O', 'k', 0x01, 'y', 'e', 's'});
    board.push_back(DeleteObjectPacket(w.messages[1].serial));
    Put("TextWindowPackets", "board", Frame(board, 2, table));
    ShardProfile own = w.profiles[0];
    own.serial = 0x100;  // the harness's player
    Put("TextWindowPackets", "profile",
        Frame({ProfilePacket(own), Bytes{0x00, 0xF2, 50, 150, 'M', 'o', 'r', 'e', 0x00, 0x0B}, ProfilePacket(w.profiles[1])},
              2, table));
}

// The course-map harness: the map item, its window, edit mode granted, the player's clicks and
// drags (pseudo-id 0), the server's own pin commands with indexes past the course, pins outside
// the image, and a run of appends the window then redraws.
void CourseMapSeeds() {
    using namespace testshard;
    const std::vector<uint8_t> table = {0x90, 0x56, 0x1A, 0x1D, 0x00};
    const uint32_t map = 0x40000012;
    auto plot = [&](uint8_t command, uint8_t index, uint16_t x, uint16_t y) {
        return ShardPacket(0x56, false).U32(map).U8(command).U8(index).U16(x).U16(y).Done();
    };
    const Bytes open = ShardPacket(0x90, false).U32(map).U16(5021).U16(940).U16(960).U16(1140).U16(1160).U16(200).U16(200).Done();
    std::vector<Bytes> course = {WorldItemPacket(map, 0x14EB, 1041, 1056, 0), open, Bytes{0x00, 0xF2}, plot(7, 1, 0, 0),
                                 Bytes{0x00, 0xF0, 50, 50, 0xF0, 100, 50, 0xF4, 75, 52, 0xF0, 75, 53},
                                 Bytes{0x00, 0xF1, 50, 50, 120, 120, 0xF1, 100, 50, 250, 250},
                                 plot(1, 0, 10, 10), plot(2, 9, 5000, 5000), plot(3, 200, 1, 1), plot(4, 0, 0, 0),
                                 plot(2, 0, 0xFFFF, 0xFFFF), plot(8, 0, 0, 0), Bytes{0x00, 0xF3}, open,
                                 DeleteObjectPacket(map)};
    Put("CourseMapPackets", "course", Frame(course, 2, table));
    std::vector<Bytes> flood = {WorldItemPacket(map, 0x14EB, 1041, 1056, 0), open, plot(7, 1, 0, 0)};
    for (int i = 0; i < 60; ++i) flood.push_back(plot(1, 0, uint16_t(i * 3 % 200), uint16_t(i * 2)));
    flood.push_back(Bytes{0x00, 0xF0, 60, 60, 0xF1, 30, 40, 90, 90});
    Put("CourseMapPackets", "flood", Frame(flood, 2, table));
}

// The spellbook on the player with contents naming no spell (0, past 64) beside real ones.
// Chat: the window opened by 1005, conferences, users, every kind of message, a number outside
// the section, a text and parameters without their zero characters, and the closing 1004.
void ChatSeeds() {
    using namespace testshard;
    std::vector<Bytes> p = {
        ChatMessagePacket(1005, u"Tester", u""),    ChatMessagePacket(1000, u"General", u"0"),
        ChatMessagePacket(1000, u"Guild Hall", u"1"), ChatMessagePacket(1009, u"General", u""),
        ChatMessagePacket(1006, u"1Oswin", u""),    ChatMessagePacket(1006, u"2Mute", u""),
        ChatMessagePacket(37, u"0Wren", u"Hello"),  ChatMessagePacket(39, u"1Oswin", u"psst"),
        ChatMessagePacket(3, u"Wren", u""),         ChatMessagePacket(999, u"x", u"y"),
        ChatTextPacket(5, u"Be kind"),              ChatMessagePacket(1001, u"Guild Hall", u""),
        ChatMessagePacket(1008, u"", u""),          ChatMessagePacket(1004, u"", u""),
    };
    Bytes cut = ChatMessagePacket(37, u"0Wren", u"no end");
    cut.resize(cut.size() - 3);  // the second parameter's zero and half a character gone
    p.push_back(cut);
    Put("ChatPackets", "session", Cat(Bytes{0x01}, Frame(p, 2, {0xB2, 0xB3, 0xB5})));
    Put("ChatPackets", "closed", Cat(Bytes{0x00}, Frame({ChatMessagePacket(37, u"0Wren", u"Hi"), ChatTextPacket(0, u"x")}, 2,
                                                        {0xB2, 0xB3, 0xB5})));
}

void SpellbookSeeds() {
    using namespace testshard;
    std::vector<Bytes> p = WorldPackets();
    p.resize(1);
    p.push_back(Bytes{0x24, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF});
    ShardPacket list(0x3C, true);
    const uint16_t amounts[] = {0, 1, 18, 64, 65, 0xFFFF};
    list.U16(uint16_t(std::size(amounts)));
    uint32_t serial = 0x40000050;
    for (uint16_t a : amounts) list.U32(serial++).U16(0x0EF3).U8(0).U16(a).U16(0).U16(0).U32(0x100).U16(0);
    p.push_back(list.Done());
    p.push_back(ContainerAddItemPacket(0x40000060, 0x0EF3, 200, 0, 0, 0x100, 0));
    p.push_back(Bytes{0x24, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF});
    Put("WorldPackets", "spellbook", Frame(p, 1));
}

// The options section as the fuzz target reads it: UTF-16 strings separated by 0x000A, a string
// holding 0xFFFF missing. The install's own section, and one that breaks every rule.
void OptionsSeeds() {
    auto encode = [](const std::vector<std::u16string>& strings) {
        Bytes b;
        for (size_t i = 0; i < strings.size(); ++i) {
            if (i) b.push_back(0x0A), b.push_back(0);
            for (char16_t c : strings[i]) b.push_back(uint8_t(c & 0xFF)), b.push_back(uint8_t(c >> 8));
        }
        return b;
    };
    Put("OptionsSection", "install", encode(datagen::OptionsSection().strings));
    std::vector<std::u16string> broken;
    for (const char* t : {"notice", "before", "#CHECKBOX%Music", "##", "#TAB0", "t", "d", "a", "#SLIDER0-9%SoundVol",
                          "b", "#SLIDER[9-1]%SoundVol", "c", "#RADIO[1|2|3|4|5|6|7|8|9|10|11|12|13]%Language", "d",
                          "#CHECKBOX%NoSuch", "e", "#HUE%%SpeechHue", "##", "#TABA", "t", "d", "f", "#KNOB"})
        broken.push_back(std::u16string(t, t + std::char_traits<char>::length(t)));
    broken.push_back(u"\xFFFF");
    Put("OptionsSection", "broken", encode(broken));
}

// The messenger's mail texts (the first byte picks the format, then UTF-16 in the machine's
// order) and mail dates in every zone form.
void MailSeeds() {
    auto wide = [](uint8_t format, const std::string& text) {
        Bytes b{format};
        for (unsigned char c : text) b.insert(b.end(), {c, 0});
        return b;
    };
    Put("MessengerMailFormats", "list",
        wide(0, "12\r\nTo: \"Tester\" <tester@prime>\r\nFrom: \"Mira\" <mira@prime>\r\n"
                "Date: Mon, Jan 5 10:20:30 2026 EST\r\nSubject: Supper\r\nRead: 0\r\n"
                "13\r\nFrom: \"0\"<0@0>(0)\r\nSubject: NEW_ADDRESS bren@prime\r\n"
                "14\r\nDate: Tue, Jan 6 08:00:00 2026 -0130\r\nRead: 1\r\n"));
    Put("MessengerMailFormats", "body", wide(1, "2 header\r\nFrom: x\r\n\r\nDear Tester,\r\nsee you.\r\n.\r\n"));
    Put("MessengerMailFormats", "dead", wide(1, "3\r\nDEAD\r\n"));
    Put("MessengerMailFormats", "book",
        wide(2, "\"Mira\" <mira@prime> (friend)\n\"Zed\" <zed@prime> (\x03hidden)\n\"Arlo\" <arlo@prime>\n.\n"));
    int n = 0;
    for (const char* date : {"Mon, Jan 5 10:20:30 2026 GMT", "Sat, Dec 31 23:59:59 2022 +0130", "Fri, Apr 3 08:15 2026 CST",
                             "Fri, Jun 3 08:15:00 2026 Z", "  Wed, Sep 7 01:02:03 1999 PDT", "Thu, Xyz 9 1:2:3 2026 J"})
        PutText("MailDate", "date-" + std::to_string(n++), date);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: norvane-fuzzseeds OUT\n", stderr);
        return 2;
    }
    gOut = argv[1];
    const fs::path install = fs::path(gOut) / "install";
    fs::create_directories(install);
    const std::string dir = install.string();
    bool ok = datagen::WriteCacheDataFiles(dir) && datagen::WriteArtFiles(dir) && datagen::WriteTexmapFiles(dir) &&
              datagen::WriteVerdata(dir) && datagen::WriteWorldFiles(dir) && datagen::WriteConfigFiles(dir) &&
              datagen::WriteLanguageFiles(dir) && datagen::WriteDisplayFiles(dir) && datagen::WriteTileData(dir) &&
              datagen::WriteHueFiles(dir) && datagen::WriteUnicodeFonts(dir) && datagen::WriteRegionFiles(dir) &&
              datagen::WriteGumpArtFiles(dir) && datagen::WriteAnimFiles(dir) && datagen::WriteLightFiles(dir) &&
              datagen::WriteMultiFiles(dir) && datagen::WriteCourseMapRle(dir) &&
              datagen::WriteRadarColors(dir) && datagen::WriteKeyNames(dir) && datagen::WriteSoundFiles(dir) &&
              datagen::WriteInstallSettings(dir + "/settings.ini", dir);
    if (!ok) {
        std::fprintf(stderr, "norvane-fuzzseeds: could not write the install into '%s'\n", dir.c_str());
        return 1;
    }
    FileSeeds(install);
    PacketSeeds();
    MadeSeeds();
    MovieSeeds();
    VideoSeeds();
    MenuSeeds();
    ShopSeeds();
    MacroAndDesktopSeeds();
    ProfessionAndCreditsSeeds();
    TextWindowSeeds();
    CourseMapSeeds();
    SpellbookSeeds();
    ChatSeeds();
    TextBoxEditorSeeds();
    OptionsSeeds();
    MailSeeds();
    Dictionaries();
    std::error_code ec;
    fs::remove_all(install, ec);
    std::printf("norvane-fuzzseeds: %d seeds in '%s'\n", gWritten, gOut.c_str());
    return 0;
}
