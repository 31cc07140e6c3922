#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testshard/lib/TestShard.h"

namespace testshard {

// The text windows' world: a read-only book, a writable book, a bulletin board with threaded
// messages, and profiles for the player and another mobile. The shard opens a book or the
// board when the player uses it (0x06) or says "read book", "write book" or "read board"; it
// sends the player's own profile on "my profile" and answers every profile request (0xB8).
constexpr uint32_t kReadBookSerial = 0x4000A001u;
constexpr uint32_t kWriteBookSerial = 0x4000A002u;
constexpr uint32_t kBoardSerial = 0x4000A010u;
constexpr uint32_t kFirstMessageSerial = 0x4000A011u;
constexpr uint32_t kProfileMobileSerial = 0x00002001u;  // the first mobile of the default scene

struct ShardBook {
    uint32_t serial;
    uint16_t graphic;
    uint16_t x, y;
    bool writable;
    std::string title, author;
    std::vector<std::vector<std::string>> pages;
};

struct ShardMessage {
    uint32_t serial;
    uint32_t parent;  // 0: a thread of its own
    std::string poster, subject, time;
    std::vector<std::string> body;
};

struct ShardProfile {
    uint32_t serial;
    std::string title;
    std::u16string staticText, profileText;
};

struct TextWindowWorld {
    std::vector<ShardBook> books;
    std::string boardName = "Harbor Notices";
    std::vector<ShardMessage> messages;
    std::vector<ShardProfile> profiles;
};
TextWindowWorld DefaultTextWindowWorld();

// 0x93 from the server: serial, writable, editable, page count, title (60), author (30).
std::vector<uint8_t> BookHeaderPacket(const ShardBook& book);
// 0x66 from the server with the given pages (page numbers from 1).
std::vector<uint8_t> BookPagesPacket(const ShardBook& book, const std::vector<int>& pages);
// 0x71 from the server: open the board (0), a message's summary line (1), a whole message (2).
std::vector<uint8_t> BoardOpenPacket(const std::string& name);
std::vector<uint8_t> BoardSummaryPacket(const ShardMessage& message);
std::vector<uint8_t> BoardMessagePacket(const ShardMessage& message);
// 0xB8 from the server: serial, title, static text, profile text.
std::vector<uint8_t> ProfilePacket(const ShardProfile& profile);

void InstallTextWindowScript(ShardScript& script);

}  // namespace testshard
