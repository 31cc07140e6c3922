// Interaction packets: books and bulletin boards.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "net/PacketManager.h"
#include "net/PacketManagerRecvInteract.h"
#include "windows/CBBGump.h"
#include "windows/CBookGump.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

using recvinteract::Reader;
using recvinteract::Truncated;

namespace {

// Opens and fills book and bulletin board windows from server packets. A book header creates the
// CBookGump or refreshes its title, and page packets then store lines in that gump, so pages for a
// book that is not open are ignored. Board packets carry a sub-command that opens the board, adds
// a message line to it or shows one message. Objects are found by serial, and open gumps through
// CGumpManager's list or the container's own gump.
CObj* Find(uint32_t serial) { return CObjectManager::GetObjectBySerial(serial); }

// Matches on the object pointer, so a book has to be resolved from its serial first. Null means
// the book is not open.
CBookGump* OpenBookGump(CObj* book) {
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (g->IsBookGump() && g->object == book) return static_cast<CBookGump*>(g);
    return nullptr;
}

}  // namespace

void PacketManager::HandleBookHeader(uint8_t* packet, int length) {
    Reader r(packet, length, 1);
    uint32_t serial = r.U32();
    int writable = r.U8();
    int titleFlag = r.U8();
    int pages = r.U16();
    // Title and author are fixed fields of 60 and 30 bytes. The text stops at the first NUL, but
    // the cursor moves over the full field, so the author is found whatever the title's length.
    std::string title = r.Text(60);
    std::string author = r.Text(30);
    if (!r.ok()) return void(Truncated("HandleBookHeader", length));
    CObj* book = Find(serial);
    if (!book) return;
    // For an open book only title and author are updated; the page count and flags in this packet
    // are not applied to it.
    if (CBookGump* g = OpenBookGump(book)) {
        g->SetHeader(title.c_str(), author.c_str());
        return;
    }
    CGumpManager::AddGump(new CBookGump(0, 0, 510, book, title.c_str(), author.c_str(), pages, writable, titleFlag),
                          nullptr, 1);
}

void PacketManager::HandleBookPages(uint8_t* packet, int length) {
    Reader r(packet, length, 3);
    uint32_t serial = r.U32();
    int records = r.U16();
    if (!r.ok()) return void(Truncated("HandleBookPages", length));
    CObj* book = Find(serial);
    CBookGump* g = book ? OpenBookGump(book) : nullptr;
    if (!g) return;
    for (int i = 0; i < records; ++i) {
        int page = r.U16();
        int lines = r.U16();
        if (!r.ok()) return void(Truncated("HandleBookPages", length));
        // The index depends on the kind of book. A writable one counts from the start of the book,
        // so page 5 is index 4. A read-only one counts from the left page shown, so with leftPage
        // 4 page 5 is index 1.
        int index = g->writable ? page - 1 : page - g->leftPage;
        BookPage* place = g->Place(index);  // null: no place for this page, its lines are skipped
        // a record is read whole before anything is stored, so a cut one stores nothing
        const int kept = std::min(lines, int(kMaxBookLines));
        if (lines > kept)
            NVReport::warning("HandleBookPages: page %d of book %08X has %d lines; the first %d are kept.\n", page,
                              serial, lines, kept);
        std::vector<std::string> text;
        // Every line is read, even those past the limit or for a page without a place, because the
        // next record starts only after the last of them. A cut here drops the current record;
        // records stored earlier stay.
        for (int l = 0; l < lines; ++l) {
            // Looked up before the read, since CString returns the same text whether it met a NUL
            // or the packet's end.
            if (r.ok() && r.at() < r.size() && !std::memchr(packet + r.at(), 0, r.size() - r.at()))
                NVReport::warning("HandleBookPages: line %d of page %d of book %08X has no terminator; it is kept to "
                                  "the packet's end.\n",
                                  l + 1, page, serial);
            std::string line = r.CString();
            if (!r.ok()) return void(Truncated("HandleBookPages", length));
            if (l < kept && line.size() > kMaxBookLineChars)
                NVReport::warning("HandleBookPages: line %d of page %d of book %08X has %zu characters; cut to %zu.\n",
                                  l + 1, page, serial, line.size(), kMaxBookLineChars);
            if (l < kept) text.push_back(line.substr(0, kMaxBookLineChars));
        }
        if (!place) {
            // Warns only for a page number outside the book. A page that exists but has no place
            // just now is passed over silently.
            if (page < 1 || page > g->pageCount)
                NVReport::warning("HandleBookPages: book %08X has no page %d (it has %d); the page is dropped.\n",
                                  serial, page, g->pageCount);
            continue;
        }
        // All slots are written, not just the kept ones, so a shorter page leaves no lines of its
        // earlier text behind.
        for (int l = 0; l < int(kMaxBookLines); ++l) {
            const std::string& line = l < kept ? text[size_t(l)] : std::string();
            // The extra byte copies the terminating NUL. The cut to kMaxBookLineChars above bounds
            // what is written to a slot.
            std::memcpy(place->lines[l], line.c_str(), line.size() + 1);
        }
        place->lineCount = kept;
        // A writable book can receive pages that are not on view, so it is redrawn only for the
        // two facing pages: with leftPage 4, pages 4 and 5.
        if (!g->writable || page == g->leftPage || page == g->leftPage + 1) g->Redraw();
    }
}

void PacketManager::HandleBulletinBoard(uint8_t* packet, int length) {
    Reader r(packet, length, 3);
    int sub = r.U8();
    if (!r.ok()) return void(Truncated("HandleBulletinBoard", length));
    if (sub == 0) {
        uint32_t boardSerial = r.U32();
        std::string name = r.CString();
        if (!r.ok()) return void(Truncated("HandleBulletinBoard", length));
        CObj* board = Find(boardSerial);
        if (!board) return;
        // A board that is already open is raised instead of being opened twice.
        for (CGump* g = CGumpManager::firstGump; g; g = g->next)
            if (g->IsBBGump() && g->object == board) {
                g->BringToFront(0);
                return;
            }
        CGumpManager::AddGump(new CBBGump(board, name.c_str()), nullptr, 1);
        return;
    }
    if (sub == 1) {
        uint32_t boardSerial = r.U32(), messageSerial = r.U32(), parentSerial = r.U32();
        std::string poster = r.Text(r.U8());
        std::string subject = r.Text(r.U8());
        std::string time = r.Text(r.U8());
        if (!r.ok()) return void(Truncated("HandleBulletinBoard", length));
        CObj* board = Find(boardSerial);
        CObj* message = Find(messageSerial);
        if (!board || !board->IsContainer() || !message) return;
        // Zero means the message has no parent. A parent that cannot be found is also passed as
        // null, and the line is still added.
        CObj* parent = parentSerial ? Find(parentSerial) : nullptr;
        CGump* open = static_cast<CContainerObj*>(board)->containerGump;
        // Lines go only into an open board window; otherwise the summary is dropped.
        if (open && open->IsBBGump())
            CBBGump::AddLine(static_cast<CBBGump*>(open), message, parent, poster.c_str(), subject.c_str(),
                             time.c_str());
        return;
    }
    if (sub == 2) {
        // Read only to move the cursor on to the message serial.
        r.U32();  // the board
        uint32_t messageSerial = r.U32();
        std::string poster = r.Text(r.U8());
        std::string subject = r.Text(r.U8());
        std::string time = r.Text(r.U8());
        r.Skip(4);
        // A count byte followed by that many 4-byte items, none of them used: a count of 3 skips
        // 12 bytes.
        r.Skip(size_t(r.U8()) * 4);
        int bodyLines = r.U8();
        std::vector<std::string> body;
        // Stops at the first failed read, so a large count in a cut packet does not keep looping.
        // Lines past kMaxBodyLines are still read but not kept.
        for (int i = 0; i < bodyLines && r.ok(); ++i) {
            std::string line = r.Text(r.U8());
            if (i < CBBMsgGump::kMaxBodyLines) body.push_back(std::move(line));
        }
        if (!r.ok()) return void(Truncated("HandleBulletinBoard", length));
        CObj* message = Find(messageSerial);
        if (!message) return;
        auto* view = new CBBMsgGump(message, uint32_t(bbPendingValue), poster.c_str(), subject.c_str(), time.c_str(), 0);
        bbRequestPending = 0;
        // The body is added and the text redrawn before the gump joins the manager, so it appears
        // complete.
        for (const std::string& line : body) CBBMsgGump::AddBodyLine(view, line.c_str());
        CBBMsgGump::RedrawText(view);
        CGumpManager::AddGump(view, nullptr, 1);
    }
}
