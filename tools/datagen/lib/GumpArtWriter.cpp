/*
 * Run-length encodes gump pictures and collects them by number until they are written as an index
 * and data pair. The install set comes from passing one writer through a series of functions that
 * add their pictures. Setting a number again replaces its picture, so the order of those calls
 * matters wherever numbers overlap.
 */
#include "GumpArtWriter.h"
#include "CharacterCreationData.h"
#include "CourseMapWriter.h"

#include "ByteWriter.h"
#include "LoginArtWriter.h"
#include "PaperdollArtWriter.h"
#include "MenuArtWriter.h"
#include "ContainerArtWriter.h"
#include "WindowArtWriter.h"
#include "RadarWriter.h"
#include "SkillWindowArt.h"
#include "TargetBarArt.h"
#include "SpellbookArt.h"
#include "TextWindowArt.h"
#include "FightingWindowArt.h"
#include "GameAreaEdgeArt.h"
#include "ShopWindowArt.h"
#include "OptionsWindowArt.h"
#include "ChatHtmlWindowArt.h"
#include "ChatWindowArt.h"
#include "ControlArt.h"

namespace datagen {

std::vector<uint8_t> EncodeGumpArt(int width, int height, const std::vector<uint16_t>& pixels) {
    // Runs are gathered per row first, because the offset table in front of them needs the run
    // count of each row. The pixel list must hold at least width times height values, as it is
    // read without a check.
    std::vector<std::vector<uint32_t>> rows(size_t(height > 0 ? height : 0));
    for (int r = 0; r < height; ++r) {
        int c = 0;
        while (c < width) {
            const uint16_t colour = pixels[size_t(r) * size_t(width) + size_t(c)];
            // A run stops at 0xFFFF because its length has 16 bits; a longer stretch continues in
            // a new run. Transparent pixels are stored as runs too, so the lengths of a row add up
            // to the width.
            int n = 1;
            while (c + n < width && n < 0xFFFF && pixels[size_t(r) * size_t(width) + size_t(c + n)] == colour) ++n;
            rows[size_t(r)].push_back((uint32_t(n) << 16) | colour);
            c += n;
        }
    }
    ByteWriter w;
    // The first runs follow the table of one offset per row, so the first offset equals the
    // height. Picture 6000, with 3 rows of 3 runs, gets 3, 6 and 9.
    uint32_t at = uint32_t(height);
    for (const auto& row : rows) {
        w.u32(at);
        at += uint32_t(row.size());
    }
    for (const auto& row : rows)
        for (uint32_t run : row) w.u32(run);
    return w.data();
}

void GumpArtWriter::setImage(int id, int width, int height, const std::vector<uint16_t>& pixels) {
    files_.setItem(id, EncodeGumpArt(width, height, pixels), GumpArtExtra(width, height));
}

void GumpArtWriter::setRawImage(int id, const std::vector<uint8_t>& bytes, int width, int height) {
    files_.setItem(id, bytes, GumpArtExtra(width, height));
}

bool GumpArtWriter::write(const std::string& indexPath, const std::string& dataPath) const {
    return files_.write(indexPath, dataPath);
}

GumpArtWriter MakeInstallGumpArt() {
    GumpArtWriter g;
    const uint16_t W = 0x7FFF, G = 0x5EF7;
    // 6000: the flake a re-thrown particle shows; 6001: its larger sibling, whose presence
    // enables snow.
    g.setImage(6000, 3, 3, {0, W, 0, W, G, W, 0, W, 0});
    g.setImage(6001, 5, 5, {0, 0, W, 0, 0, 0, G, W, G, 0, W, W, W, W, W, 0, G, W, G, 0, 0, 0, W, 0, 0});
    AddLoginArt(g);
    AddWindowArt(g);
    AddMenuArt(g);
    AddContainerArt(g);
    AddRadarArt(g);
    AddCourseMapArt(g);
    AddPaperdollArt(g);
    AddStatusArt(g);
    AddSkillWindowArt(g);
    AddTargetBarArt(g);
    AddTextWindowArt(g);
    AddSpellbookArt(g);
    AddFightingWindowArt(g);
    AddGameAreaEdgeArt(g);
    AddShopWindowArt(g);
    AddOptionsWindowArt(g);
    AddChatHtmlWindowArt(g);
    AddChatWindowArt(g);
    AddControlArt(g);
    AddCharacterCreationArt(g);
    return g;
}

bool WriteGumpArtFiles(const std::string& dir) {
    std::string p = dir;
    // An empty folder gets no slash, so the files land in the current directory and not at the
    // root.
    if (!p.empty() && p.back() != '/') p += '/';
    return MakeInstallGumpArt().write(p + "gumpidx.mul", p + "gumpart.mul");
}

} // namespace datagen
