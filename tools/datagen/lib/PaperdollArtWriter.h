#pragma once
#include <cstdint>

namespace datagen {

class GumpArtWriter;
class IndexedFileWriter;
class TileDataWriter;

// The synthetic equipment the paperdoll shows: graphic, the layer it is worn on and its
// animation id (its paperdoll picture is gump art 50000 + id, on a female body 60000 + id
// where that exists). The test shard dresses its mobiles from this table.
namespace equipment {
struct Piece {
    uint16_t graphic;
    uint8_t layer;
    uint16_t animation;
    const char* name;
};
constexpr Piece kSword = {0x0F61, 1, 0x3D, "longsword"};
constexpr Piece kShirt = {0x1517, 5, 0x1E, "shirt"};
constexpr Piece kPants = {0x152E, 4, 0x20, "long pants"};
constexpr Piece kBoots = {0x170B, 3, 0x21, "boots"};
constexpr Piece kHat = {0x1715, 6, 0x22, "cap"};
constexpr Piece kCloak = {0x1515, 20, 0x24, "cloak"};
constexpr Piece kRobe = {0x1F03, 22, 0x25, "robe"};
constexpr Piece kBackpack = {0x0E75, 21, 422, "backpack"};
constexpr Piece kDagger = {0x0F52, 1, 0x3E, "dagger"};  // the item lies in the shard's backpack
constexpr Piece kAll[] = {kSword, kShirt, kPants, kBoots, kHat, kCloak, kRobe, kBackpack, kDagger};
}  // namespace equipment

// The paperdoll's frame (2000 own, 2001 others), the size references 10 and 11, the bodies
// 12 (male) and 13 (female), the profile scroll 2002, the minimised picture 2030, the button
// column (help, options, log out, journal, skills, chat, peace and war, status), the mailbag
// 4000/4001 and the pictures of every piece of equipment above.
void AddPaperdollArt(GumpArtWriter& g);
// The status window 2050, the health bars 2051 (player), 2052 (others), 2055 (player in war
// mode), the bar track 2053 and its fills 2054 (blue), 2056 (green), 2057 (yellow).
void AddStatusArt(GumpArtWriter& g);
// The equipment's item art (as it lies in a container or on the ground), for the pieces
// the install does not draw already.
void AddEquipmentArt(IndexedFileWriter& art);
// Tile data of the equipment (names, wearable flag, layer, animation id).
void AddEquipmentTiles(TileDataWriter& t);

}  // namespace datagen
