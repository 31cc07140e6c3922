// Builders of the packets that windows send: names, vendors, trade, boards, books, maps,
// menus, pickers, prompts and skills.
#include <cstring>

#include "core/NVReport.h"
#include "net/PacketManager.h"

using PW = PacketWriter;

namespace {

// The scan stops at the limit, so a text of 300 characters with a limit of 254 counts as 254. A
// null text counts as 0.
size_t TextLength(const char* text, size_t limit) {
    return text ? strnlen(text, limit) : 0;
}

// A text after a length field that counts its NUL: the length, the characters, the NUL.
void PutCountedText(PW& w, const char* text, size_t chars, bool wideCount) {
    // "Hi" goes out as the length 3, two characters and the NUL. With the one-byte length, chars
    // must not exceed 254, since 255 + 1 would wrap to 0; callers bound it through TextLength.
    if (wideCount)
        w.Int16(static_cast<uint16_t>(chars + 1));
    else
        w.Byte(static_cast<uint8_t>(chars + 1));
    w.Text(text, chars);
}

// The head that a book's page request and its pages share: the book, one page, its number.
PW BookPagesHead(uint8_t* packet, uint32_t serial, uint16_t page) {
    PW w(packet, PKT_BOOK_PAGES);
    // The page count is always 1, so each packet carries or asks for a single page.
    w.Int32(serial).Int16(1).Int16(page);
    // The writer is returned so that the caller can go on right after the page number.
    return w;
}

}  // namespace

void PacketManager::BuildRename(uint8_t* packet, uint32_t serial, const char* name) {
    PW(packet, PKT_RENAME).Int32(serial).FixedText(name, 30);
}

void PacketManager::BuildNameQuery(uint8_t* packet, uint32_t serial) {
    PW(packet, PKT_NAME_QUERY).Int32(serial);
}

void PacketManager::BuildBuyItems(uint8_t* packet, uint32_t vendor, uint8_t flag,
                                  const BuyListEntry* entries, size_t count) {
    // The packet carries no entry count: the entries simply follow the flag.
    PW w(packet, PKT_BUY_ITEMS);
    w.Int32(vendor).Byte(flag);
    // An entry is 1 + 4 + 2 = 7 bytes. The division keeps whole entries only: room for 20 bytes
    // takes two, and no entry is cut in the middle.
    const size_t fits = w.Room() / 7;
    if (count > fits) {
        NVReport::warning("PacketManager::BuildBuyItems: %zu entries, only %zu sent.\n", count,
                          fits);
        count = fits;
    }
    for (size_t i = 0; i < count; ++i) w.Byte(entries[i].layer).Int32(entries[i].serial).Int16(entries[i].amount);
}

void PacketManager::BuildSellItems(uint8_t* packet, uint32_t vendor, const SellListEntry* entries,
                                   size_t count) {
    PW w(packet, PKT_SELL_ITEMS);
    w.Int32(vendor);
    // Two bytes are set aside for the count, which is not yet written. An entry is 4 + 2 = 6
    // bytes, so a room of 20 gives (20 - 2) / 6 = 3 entries.
    const size_t fits = (w.Room() - 2) / 6;
    if (count > fits) {
        NVReport::warning("PacketManager::BuildSellItems: %zu entries, only %zu sent.\n", count,
                          fits);
        count = fits;
    }
    // The count is written after the limit is applied, so it matches the entries that follow.
    w.Int16(static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) w.Int32(entries[i].serial).Int16(entries[i].amount);
}

// The check state matters only for action 2, where any nonzero value becomes 1; with another
// action that word is 0.
void PacketManager::BuildTradeAction(uint8_t* packet, uint8_t action, uint32_t container,
                                     uint32_t checkState) {
    PW(packet, PKT_SECURE_TRADE)
        .Byte(action)
        .Int32(container)
        .Int32(action == 2 ? (checkState ? 1u : 0u) : 0u)
        .Int32(0)
        .Byte(0);
}

// BuildBulletinPost also uses this as the head of a post.
void PacketManager::BuildBulletinRequest(uint8_t* packet, uint8_t subcommand, uint32_t board,
                                         uint32_t message) {
    PW(packet, PKT_BULLETIN_BOARD).Byte(subcommand).Int32(board).Int32(message);
}

void PacketManager::BuildBulletinPost(uint8_t* packet, uint32_t board, uint32_t replyTo,
                                      const char* subject, const char* const* lines,
                                      size_t count) {
    // the post is the board's subcommand 5 with the message replied to in the message's place
    BuildBulletinRequest(packet, 5, board, replyTo);
    // Continues in the same buffer behind the head, so BuildBulletinRequest has to run first.
    PW w = PW::Resume(packet);
    // each text carries a one-byte length that counts its NUL: at most 254 characters
    PutCountedText(w, subject, TextLength(subject, 254), false);
    // the line count is one byte; every line must fit with its length byte and NUL
    size_t sent = 0;
    // The number of lines that fit is known only after the loop, so a zero holds the place and its
    // position is kept.
    const size_t countPos = w.Position();
    w.Byte(0);
    for (size_t i = 0; i < count && sent < 255; ++i) {
        const size_t chars = TextLength(lines[i], 254);
        // A line of 10 characters needs 12 bytes. The first line that does not fit ends the list,
        // even if a later one is shorter, so the sent lines are an unbroken run from the start.
        if (chars + 2 > w.Room()) break;
        PutCountedText(w, lines[i], chars, false);
        ++sent;
    }
    if (sent < count) {
        NVReport::warning("PacketManager::BuildBulletinPost: %zu lines, only %zu sent.\n", count,
                          sent);
    }
    // Puts the real count over the placeholder, directly in the buffer; it fits a byte because the
    // loop stops at 255.
    packet[countPos] = static_cast<uint8_t>(sent);
}

void PacketManager::BuildBookHeader(uint8_t* packet, uint32_t serial, const char* title,
                                    const char* author) {
    // The title and the author take 60 and 30 bytes whatever their length, so the author starts at
    // the same offset in every header.
    PW(packet, PKT_BOOK_HEADER)
        .Int32(serial)
        .Byte(0)
        .Byte(0)
        .Int16(0)
        .FixedText(title, 60)
        .FixedText(author, 30);
}

void PacketManager::BuildBookPageRequest(uint8_t* packet, uint32_t serial, uint16_t page) {
    // 0xFFFF stands where BuildBookPage puts its line count, and this tells a request from a page
    // with content.
    BookPagesHead(packet, serial, page).Int16(0xFFFF);
}

void PacketManager::BuildBookPage(uint8_t* packet, uint32_t serial, uint16_t page,
                                  const char* const* lines, size_t count) {
    PW w = BookPagesHead(packet, serial, page);
    // The limit is applied before the count is written, so the count and the lines agree.
    if (count > kMaxBookLines) {
        NVReport::warning("PacketManager::BuildBookPage: %zu lines, only %zu sent.\n", count,
                          kMaxBookLines);
        count = kMaxBookLines;
    }
    w.Int16(static_cast<uint16_t>(count));
    // The lines have no length field; each is cut at kMaxBookLineChars and ends with its own NUL.
    for (size_t i = 0; i < count; ++i) w.Text(lines[i], kMaxBookLineChars);
}

void PacketManager::BuildMapPlot(uint8_t* packet, uint32_t serial, uint8_t command,
                                 uint8_t index, uint16_t x, uint16_t y) {
    PW(packet, PKT_MAP_PLOT).Int32(serial).Byte(command).Byte(index).Int16(x).Int16(y);
}

void PacketManager::BuildMenuResponse(uint8_t* packet, uint32_t serial, uint16_t menuId,
                                      uint16_t index, uint16_t graphic, uint16_t hue) {
    PW(packet, PKT_MENU_RESPONSE).Int32(serial).Int16(menuId).Int16(index).Int16(graphic).Int16(hue);
}

void PacketManager::BuildHuePickerResponse(uint8_t* packet, uint32_t serial, uint16_t word,
                                           uint16_t hue) {
    PW(packet, PKT_HUE_PICKER).Int32(serial).Int16(word).Int16(hue);
}

// The serial, prompt id and type come in the same order as in the Unicode answer below; only that
// one adds a language code.
void PacketManager::BuildPromptResponse(uint8_t* packet, uint32_t serial, uint32_t promptId,
                                        uint32_t type, const char* text) {
    PW(packet, PKT_ASCII_PROMPT).Int32(serial).Int32(promptId).Int32(type).Text(text, kMaxTextChars);
}

void PacketManager::BuildUnicodePromptResponse(uint8_t* packet, uint32_t serial,
                                               uint32_t promptId, uint32_t type,
                                               const uint8_t languageCode[4],
                                               const uint16_t* text, size_t count) {
    PW w(packet, PKT_UNICODE_PROMPT);
    w.Int32(serial).Int32(promptId).Int32(type).LanguageCode(languageCode);
    // The count is limited before the loop. Unlike BuildUnicodeSpeech, no zero is written after
    // the text. The unit 0x0041 goes out as the bytes 41 00.
    count = TextUnitsToSend(text, count);
    // this one text goes out little-endian, unlike every other field of the protocol
    for (size_t i = 0; i < count; ++i)
        w.Byte(static_cast<uint8_t>(text[i] & 0xFF)).Byte(static_cast<uint8_t>(text[i] >> 8));
}

void PacketManager::BuildStringQueryResponse(uint8_t* packet, uint32_t serial, uint16_t parentId,
                                             uint8_t ok, const char* text) {
    PW w(packet, PKT_STRING_QUERY_RESPONSE);
    w.Int32(serial).Int16(parentId).Byte(ok);
    // The length is 16 bits here because the text may be longer than a byte can count: "Yes" is
    // sent with length 4, then its three characters and the NUL.
    PutCountedText(w, text, TextLength(text, kMaxTextChars), true);
}

void PacketManager::BuildSkillLock(uint8_t* packet, uint16_t skill, uint8_t state) {
    PW(packet, PKT_SKILLS).Int16(skill).Byte(state);
}
