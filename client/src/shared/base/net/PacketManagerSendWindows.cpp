// Builders of the packets that windows send: names, vendors, trade, boards, books, maps,
// menus, pickers, prompts and skills.
#include <cstring>

#include "core/NVReport.h"
#include "net/PacketManager.h"

using PB = PacketBuffer;

namespace {

// Room left for further bytes in a variable packet under construction.
size_t RoomLeft(const uint8_t* packet) {
    const size_t pos = PB::GetLength(packet);
    return pos < PB::kMaxPacket ? PB::kMaxPacket - pos : 0;
}

size_t TextLength(const char* text, size_t limit) {
    return text ? strnlen(text, limit) : 0;
}

}  // namespace

void PacketManager::BuildRename(uint8_t* packet, uint32_t serial, const char* name) {
    PB::Begin(packet, PKT_RENAME);
    PB::PutInt32(packet, serial);
    PB::PutFixedText(packet, name, 30);
}

void PacketManager::BuildNameQuery(uint8_t* packet, uint32_t serial) {
    PB::Begin(packet, PKT_NAME_QUERY);
    PB::PutInt32(packet, serial);
}

void PacketManager::BuildBuyItems(uint8_t* packet, uint32_t vendor, uint8_t flag,
                                  const BuyListEntry* entries, size_t count) {
    PB::Begin(packet, PKT_BUY_ITEMS);
    PB::PutInt32(packet, vendor);
    PB::PutByte(packet, flag);
    const size_t fits = RoomLeft(packet) / 7;
    if (count > fits) {
        NVReport::warning("PacketManager::BuildBuyItems: %zu entries, only %zu sent.\n", count,
                          fits);
        count = fits;
    }
    for (size_t i = 0; i < count; ++i) {
        PB::PutByte(packet, entries[i].layer);
        PB::PutInt32(packet, entries[i].serial);
        PB::PutInt16(packet, entries[i].amount);
    }
}

void PacketManager::BuildSellItems(uint8_t* packet, uint32_t vendor, const SellListEntry* entries,
                                   size_t count) {
    PB::Begin(packet, PKT_SELL_ITEMS);
    PB::PutInt32(packet, vendor);
    const size_t fits = (RoomLeft(packet) - 2) / 6;
    if (count > fits) {
        NVReport::warning("PacketManager::BuildSellItems: %zu entries, only %zu sent.\n", count,
                          fits);
        count = fits;
    }
    PB::PutInt16(packet, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        PB::PutInt32(packet, entries[i].serial);
        PB::PutInt16(packet, entries[i].amount);
    }
}

void PacketManager::BuildTradeAction(uint8_t* packet, uint8_t action, uint32_t container,
                                     uint32_t checkState) {
    PB::Begin(packet, PKT_SECURE_TRADE);
    PB::PutByte(packet, action);
    PB::PutInt32(packet, container);
    PB::PutInt32(packet, action == 2 ? (checkState ? 1u : 0u) : 0u);
    PB::PutInt32(packet, 0);
    PB::PutByte(packet, 0);
}

void PacketManager::BuildBulletinRequest(uint8_t* packet, uint8_t subcommand, uint32_t board,
                                         uint32_t message) {
    PB::Begin(packet, PKT_BULLETIN_BOARD);
    PB::PutByte(packet, subcommand);
    PB::PutInt32(packet, board);
    PB::PutInt32(packet, message);
}

void PacketManager::BuildBulletinPost(uint8_t* packet, uint32_t board, uint32_t replyTo,
                                      const char* subject, const char* const* lines,
                                      size_t count) {
    PB::Begin(packet, PKT_BULLETIN_BOARD);
    PB::PutByte(packet, 5);
    PB::PutInt32(packet, board);
    PB::PutInt32(packet, replyTo);
    // each text carries a one-byte length that counts its NUL: at most 254 characters
    const size_t subjectChars = TextLength(subject, 254);
    PB::PutByte(packet, static_cast<uint8_t>(subjectChars + 1));
    PB::PutText(packet, subject, subjectChars);
    // the line count is one byte; every line must fit with its length byte and NUL
    size_t sent = 0;
    const size_t countPos = PB::GetLength(packet);
    PB::PutByte(packet, 0);
    for (size_t i = 0; i < count && sent < 255; ++i) {
        const size_t chars = TextLength(lines[i], 254);
        if (chars + 2 > RoomLeft(packet)) break;
        PB::PutByte(packet, static_cast<uint8_t>(chars + 1));
        PB::PutText(packet, lines[i], chars);
        ++sent;
    }
    if (sent < count) {
        NVReport::warning("PacketManager::BuildBulletinPost: %zu lines, only %zu sent.\n", count,
                          sent);
    }
    packet[countPos] = static_cast<uint8_t>(sent);
}

void PacketManager::BuildBookHeader(uint8_t* packet, uint32_t serial, const char* title,
                                    const char* author) {
    PB::Begin(packet, PKT_BOOK_HEADER);
    PB::PutInt32(packet, serial);
    PB::PutByte(packet, 0);
    PB::PutByte(packet, 0);
    PB::PutInt16(packet, 0);
    PB::PutFixedText(packet, title, 60);
    PB::PutFixedText(packet, author, 30);
}

void PacketManager::BuildBookPageRequest(uint8_t* packet, uint32_t serial, uint16_t page) {
    PB::Begin(packet, PKT_BOOK_PAGES);
    PB::PutInt32(packet, serial);
    PB::PutInt16(packet, 1);
    PB::PutInt16(packet, page);
    PB::PutInt16(packet, 0xFFFF);
}

void PacketManager::BuildBookPage(uint8_t* packet, uint32_t serial, uint16_t page,
                                  const char* const* lines, size_t count) {
    PB::Begin(packet, PKT_BOOK_PAGES);
    PB::PutInt32(packet, serial);
    PB::PutInt16(packet, 1);
    PB::PutInt16(packet, page);
    if (count > kMaxBookLines) {
        NVReport::warning("PacketManager::BuildBookPage: %zu lines, only %zu sent.\n", count,
                          kMaxBookLines);
        count = kMaxBookLines;
    }
    PB::PutInt16(packet, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) PB::PutText(packet, lines[i], kMaxBookLineChars);
}

void PacketManager::BuildMapPlot(uint8_t* packet, uint32_t serial, uint8_t command,
                                 uint8_t index, uint16_t x, uint16_t y) {
    PB::Begin(packet, PKT_MAP_PLOT);
    PB::PutInt32(packet, serial);
    PB::PutByte(packet, command);
    PB::PutByte(packet, index);
    PB::PutInt16(packet, x);
    PB::PutInt16(packet, y);
}

void PacketManager::BuildMenuResponse(uint8_t* packet, uint32_t serial, uint16_t menuId,
                                      uint16_t index, uint16_t graphic, uint16_t hue) {
    PB::Begin(packet, PKT_MENU_RESPONSE);
    PB::PutInt32(packet, serial);
    PB::PutInt16(packet, menuId);
    PB::PutInt16(packet, index);
    PB::PutInt16(packet, graphic);
    PB::PutInt16(packet, hue);
}

void PacketManager::BuildHuePickerResponse(uint8_t* packet, uint32_t serial, uint16_t word,
                                           uint16_t hue) {
    PB::Begin(packet, PKT_HUE_PICKER);
    PB::PutInt32(packet, serial);
    PB::PutInt16(packet, word);
    PB::PutInt16(packet, hue);
}

void PacketManager::BuildPromptResponse(uint8_t* packet, uint32_t serial, uint32_t promptId,
                                        uint32_t type, const char* text) {
    PB::Begin(packet, PKT_ASCII_PROMPT);
    PB::PutInt32(packet, serial);
    PB::PutInt32(packet, promptId);
    PB::PutInt32(packet, type);
    PB::PutText(packet, text, kMaxTextChars);
}

void PacketManager::BuildUnicodePromptResponse(uint8_t* packet, uint32_t serial,
                                               uint32_t promptId, uint32_t type,
                                               const uint8_t languageCode[4],
                                               const uint16_t* text, size_t count) {
    PB::Begin(packet, PKT_UNICODE_PROMPT);
    PB::PutInt32(packet, serial);
    PB::PutInt32(packet, promptId);
    PB::PutInt32(packet, type);
    static const uint8_t kNoCode[4] = {0, 0, 0, 0};
    PB::PutBytes(packet, languageCode ? languageCode : kNoCode, 4);
    if (!text) count = 0;
    if (count > kMaxTextChars) count = kMaxTextChars;
    // this one text goes out little-endian, unlike every other field of the protocol
    for (size_t i = 0; i < count; ++i) {
        PB::PutByte(packet, static_cast<uint8_t>(text[i] & 0xFF));
        PB::PutByte(packet, static_cast<uint8_t>(text[i] >> 8));
    }
}

void PacketManager::BuildStringQueryResponse(uint8_t* packet, uint32_t serial, uint16_t parentId,
                                             uint8_t ok, const char* text) {
    PB::Begin(packet, PKT_STRING_QUERY_RESPONSE);
    PB::PutInt32(packet, serial);
    PB::PutInt16(packet, parentId);
    PB::PutByte(packet, ok);
    const size_t chars = TextLength(text, kMaxTextChars);
    PB::PutInt16(packet, static_cast<uint16_t>(chars + 1));
    PB::PutText(packet, text, chars);
}

void PacketManager::BuildSkillLock(uint8_t* packet, uint16_t skill, uint8_t state) {
    PB::Begin(packet, PKT_SKILLS);
    PB::PutInt16(packet, skill);
    PB::PutByte(packet, state);
}
