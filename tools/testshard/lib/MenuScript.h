#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testshard/lib/TestShard.h"

namespace testshard {

// The server's menus and queries, built as the server lays them out.
struct MenuEntry {
    uint16_t graphic;  // a text menu: the answer id (the first entry's must be 0)
    uint16_t hue;
    std::string name;
};
// 0x7C: an item menu when the first entry has a graphic, else a text menu whose entries'
// graphic words are their answer ids.
std::vector<uint8_t> ObjectMenuPacket(uint32_t serial, uint16_t menuId, const std::string& title,
                                      const std::vector<MenuEntry>& entries);
// 0xAB: a text (style 1) or number (style 2) query.
std::vector<uint8_t> StringQueryPacket(uint32_t serial, uint16_t parentId, const std::string& prompt, uint8_t cancel,
                                       uint8_t style, uint32_t maximum, const std::string& subPrompt);

// What the shard asks when the player says a keyword (in any speech, 8-bit or Unicode):
// "item menu", "text menu", "text query" and "number query".
struct MenuScene {
    static constexpr uint32_t kItemMenuSerial = 0x00007C01u;
    static constexpr uint16_t kItemMenuId = 7;
    static constexpr uint32_t kTextMenuSerial = 0x00007C02u;
    static constexpr uint16_t kTextMenuId = 8;
    static constexpr uint32_t kTextQuerySerial = 0x0000AB01u;
    static constexpr uint16_t kTextQueryId = 5;
    static constexpr uint32_t kNumberQuerySerial = 0x0000AB02u;
    static constexpr uint16_t kNumberQueryId = 6;
    std::vector<MenuEntry> items;        // the item menu's entries
    std::vector<MenuEntry> places;       // the text menu's entries (graphic = answer id, first 0)
    // The packet the keyword in the spoken text asks for; empty when it names none.
    std::vector<uint8_t> Answer(const std::string& spoken) const;
};
MenuScene DefaultMenuScene();

// The spoken text of a client's speech packet (0x03, or 0xAD with its UTF-16 units cut to 8
// bits); empty for other packets.
std::string SpokenText(const uint8_t* packet, size_t length);

// Runs the handler after whatever the script already does with the packet id.
void ChainHandler(ShardScript& script, ShardConnection::Kind kind, uint8_t id, ShardHandler handler);

// Speech keywords open the scene's menus and queries (chained after other speech handlers).
void InstallMenuScript(ShardScript& script);

}  // namespace testshard
