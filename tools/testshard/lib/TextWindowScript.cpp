// The text windows' side of the shard: books and their pages, the bulletin board and its
// messages, and profiles (see TextWindowScript.h).
#include "tools/testshard/lib/TextWindowScript.h"

#include <memory>
#include <string>

#include "tools/testshard/lib/WorldScript.h"

namespace testshard {
namespace {
using Kind = ShardConnection::Kind;
constexpr uint8_t kUse = 0x06, kSpeech = 0x03, kLoginCharacter = 0x5D;
constexpr uint8_t kBookHeader = 0x93, kBookPages = 0x66, kBoard = 0x71, kProfile = 0xB8;
constexpr uint16_t kBoardGraphic = 0x1E5E, kMessageGraphic = 0x0EB0;

// One instance is created per install and shared by all the handlers there, so posts, page edits
// and profile changes outlive the connection that made them. New messages are numbered from
// 0x4000A111, well above the three starting ones (0x4000A011 to 0x4000A013).
struct State {
    TextWindowWorld world = DefaultTextWindowWorld();
    uint32_t nextMessage = kFirstMessageSerial + 0x100;
};

// The length byte counts the NUL too: "Mira" goes out as 5 followed by five bytes. A text must
// stay within 254 characters, or the count no longer fits its byte.
ShardPacket& Counted(ShardPacket& p, const std::string& s) {
    p.U8(uint8_t(s.size() + 1));
    return p.Bytes(reinterpret_cast<const uint8_t*>(s.c_str()), s.size() + 1);
}

ShardPacket& CString(ShardPacket& p, const std::string& s) {
    return p.Bytes(reinterpret_cast<const uint8_t*>(s.c_str()), s.size() + 1);
}

// Each UTF-16 unit goes out in network order, and a zero unit ends the text; no length is written.
ShardPacket& Wide(ShardPacket& p, const std::u16string& s) {
    for (char16_t c : s) p.U16(uint16_t(c));
    return p.U16(0);
}

// The pointer leads into the world's vector, so edits made through it last. It stays valid because
// no book is added or removed after the world is built.
ShardBook* FindBook(State& s, uint32_t serial) {
    for (ShardBook& b : s.world.books)
        if (b.serial == serial) return &b;
    return nullptr;
}

// Use the pointer before the message list changes: a post or a removal in OnBoard can move the
// elements.
ShardMessage* FindMessage(State& s, uint32_t serial) {
    for (ShardMessage& m : s.world.messages)
        if (m.serial == serial) return &m;
    return nullptr;
}

void OpenBook(ShardConnection& c, const ShardBook& book) {
    c.Send(BookHeaderPacket(book));
    // A writable book gets every page at once; a read-only one asks page by page.
    if (book.writable) {
        std::vector<int> all;
        // Pages are numbered from 1 on the wire, so index 0 becomes page 1.
        for (size_t i = 0; i < book.pages.size(); ++i) all.push_back(int(i + 1));
        c.Send(BookPagesPacket(book, all));
    }
}

void OpenBoard(ShardConnection& c, const State& s) {
    c.Send(BoardOpenPacket(s.world.boardName));
    // The messages go into the board; the client asks for each one's summary line.
    for (const ShardMessage& m : s.world.messages)
        c.Send(ContainerAddItemPacket(m.serial, kMessageGraphic, 1, 20, 20, kBoardSerial, 0));
}


// The texts of a received packet that carry a length byte counting their NUL.
bool ReadCounted(const uint8_t* p, size_t n, size_t& at, std::string& out) {
    // On failure the caller has to give up on the packet: the position may already be past the
    // length byte, and the output text is left as it was.
    if (at >= n) return false;
    const size_t len = p[at++];
    if (at + len > n) return false;
    out = FieldText(p + at, len);
    at += len;
    return true;
}

void OnBoard(State& s, ShardConnection& c, const uint8_t* p, size_t n) {
    // The shortest board packet is 12 bytes: id, u16 length, subcommand, board serial and a second
    // serial, which names a message or, in a post, its parent.
    if (n < 12) return;
    const uint8_t sub = p[3];
    const uint32_t board = ReadU32(p + 4), second = ReadU32(p + 8);
    if (board != kBoardSerial) return;
    // Request 3 is answered with the whole message (reply type 2), request 4 with the summary line
    // (reply type 1). An unknown serial gets no answer.
    if (sub == 3 || sub == 4) {
        if (const ShardMessage* m = FindMessage(s, second)) {
            c.Send(sub == 3 ? BoardMessagePacket(*m) : BoardSummaryPacket(*m));
        }
    } else if (sub == 5) {
        // The serial is taken before the rest is parsed, so a malformed post leaves a gap in the
        // numbering but never a duplicate.
        ShardMessage m{s.nextMessage++, second, "Tester", "", "day 9", {}};
        size_t at = 12;
        if (!ReadCounted(p, n, at, m.subject) || at >= n) return;
        const int lines = p[at++];
        for (int i = 0; i < lines; ++i) {
            std::string line;
            // A line cut short drops the whole post; nothing is stored or announced until every
            // line has been read.
            if (!ReadCounted(p, n, at, line)) return;
            m.body.push_back(line);
        }
        s.world.messages.push_back(m);
        c.Send(ContainerAddItemPacket(m.serial, kMessageGraphic, 1, 20, 20, kBoardSerial, 0));
    } else if (sub == 6) {
        auto& all = s.world.messages;
        for (auto it = all.begin(); it != all.end(); ++it)
            if (it->serial == second) {
                // Erasing invalidates the iterator, so the loop must end here. Replies to the
                // removed message stay in the list with their old parent serial.
                all.erase(it);
                c.Send(DeleteObjectPacket(second));
                break;
            }
    }
}

void OnBookPages(State& s, ShardConnection& c, const uint8_t* p, size_t n) {
    // The first 13 bytes are id, u16 length, book serial, page count, page number and line count.
    if (n < 13) return;
    ShardBook* book = FindBook(s, ReadU32(p + 3));
    if (!book) return;
    const int page = ReadU16(p + 9), lines = ReadU16(p + 11);
    // This keeps the index page - 1 inside the book, both for the reply and for the edit below.
    if (page < 1 || page > int(book->pages.size())) return;
    // A line count of 0xFFFF marks a request for the page's text rather than new text for it.
    if (lines == 0xFFFF) {
        c.Send(BookPagesPacket(*book, {page}));
        return;
    }
    // An edited page of the writable book.
    std::vector<std::string> text;
    size_t at = 13;
    // Lines are NUL-terminated, so "ab", NUL, "c", NUL gives two lines. The packet's end also
    // stops the loop, whatever line count was announced, and a last line without its NUL is kept.
    for (int i = 0; i < lines && at < n; ++i) {
        std::string line;
        while (at < n && p[at]) line += char(p[at++]);
        ++at;
        text.push_back(line);
    }
    // The new lines replace the whole page; for a read-only book they are parsed and dropped.
    if (book->writable) book->pages[size_t(page - 1)] = text;
}

void OnProfile(State& s, ShardConnection& c, const uint8_t* p, size_t n) {
    if (n < 8) return;
    const uint32_t serial = ReadU32(p + 4);
    for (ShardProfile& profile : s.world.profiles) {
        if (profile.serial != serial) continue;
        if (p[3] == 0) {
            c.Send(ProfilePacket(profile));
        } else if (p[3] == 1 && n >= 12) {
            const size_t count = ReadU16(p + 10);
            std::u16string text;
            // Both bytes of a character must lie inside the packet. With n = 16 and a count of 5,
            // only i = 0 and i = 1 pass (13 and 15 are below 16), so two characters are read.
            for (size_t i = 0; i < count && 12 + 2 * i + 1 < n; ++i) text += char16_t(ReadU16(p + 12 + 2 * i));
            profile.profileText = text;
        }
    }
}

// 0x1C from the system: serial -1, no graphic, type 0, hue, font 3, name, text.
std::vector<uint8_t> SystemTextPacket(const std::string& text) {
    ShardPacket p(0x1C, true);
    p.U32(0xFFFFFFFFu).U16(0xFFFF).U8(0).U16(0x03B2).U16(3).Text("System", 30);
    return CString(p, text).Done();
}

// Serials that belong to neither a book nor the board are ignored, since handlers of other groups
// may answer the same packet id.
void Trigger(State& s, ShardConnection& c, uint32_t serial) {
    if (const ShardBook* book = FindBook(s, serial)) OpenBook(c, *book);
    else if (serial == kBoardSerial) OpenBoard(c, s);
}

}  // namespace

TextWindowWorld DefaultTextWindowWorld() {
    TextWindowWorld w;
    w.books.push_back({kReadBookSerial, 0x0FF0, 1044, 1051, false, "The Norvane Primer", "Old Hal",
                       {{"Welcome, reader.", "This book has", "three pages."},
                        {"Page two tells", "of the harbor."},
                        {"The end."}}});
    // The diary's four pages are also its limit: an edit can fill an empty page but not add one.
    w.books.push_back({kWriteBookSerial, 0x0FEF, 1045, 1051, true, "Diary", "Tester",
                       {{"Day one."}, {}, {}, {}}});
    w.messages = {
        {kFirstMessageSerial, 0, "Mira", "Harvest fair", "day 3", {"The fair opens at noon.", "Bring apples."}},
        {kFirstMessageSerial + 1, kFirstMessageSerial, "Tester", "RE: Harvest fair", "day 4", {"I will be there."}},
        {kFirstMessageSerial + 2, 0, "Tester", "Lost cat", "day 5", {"Grey, answers to Pip."}},
    };
    // The player's profile has to come first, because "my profile" sends the front entry.
    w.profiles = {
        {WorldScene().playerSerial, "Tester, the Scribe", u"Member since day 1", u"I write things down."},
        {kProfileMobileSerial, "Mira of Harbor", u"A traveller", u"Sells apples at the fair."},
    };
    return w;
}

// The packet is 99 bytes: id, serial, two flags, page count, 60 for the title and 30 for the
// author. The handler for the client's 0x93 reads the same offsets.
std::vector<uint8_t> BookHeaderPacket(const ShardBook& book) {
    return ShardPacket(kBookHeader, false)
        .U32(book.serial).U8(book.writable ? 1 : 0).U8(book.writable ? 1 : 0).U16(uint16_t(book.pages.size()))
        .Text(book.title, 60).Text(book.author, 30).Done();
}

// Page numbers are used as indexes without a check, so callers must pass 1 up to the page count.
// An empty page goes out with a line count of 0.
std::vector<uint8_t> BookPagesPacket(const ShardBook& book, const std::vector<int>& pages) {
    ShardPacket p(kBookPages, true);
    p.U32(book.serial).U16(uint16_t(pages.size()));
    for (int page : pages) {
        const std::vector<std::string>& lines = book.pages[size_t(page - 1)];
        p.U16(uint16_t(page)).U16(uint16_t(lines.size()));
        for (const std::string& line : lines) CString(p, line);
    }
    return p.Done();
}

std::vector<uint8_t> BoardOpenPacket(const std::string& name) {
    ShardPacket open(kBoard, true);
    open.U8(0).U32(kBoardSerial);
    return CString(open, name).Done();
}

std::vector<uint8_t> BoardSummaryPacket(const ShardMessage& m) {
    ShardPacket p(kBoard, true);
    p.U8(1).U32(kBoardSerial).U32(m.serial).U32(m.parent);
    Counted(p, m.poster);
    Counted(p, m.subject);
    return Counted(p, m.time).Done();
}

std::vector<uint8_t> BoardMessagePacket(const ShardMessage& m) {
    ShardPacket p(kBoard, true);
    p.U8(2).U32(kBoardSerial).U32(m.serial);
    Counted(p, m.poster);
    Counted(p, m.subject);
    Counted(p, m.time);
    // The body's line count is one byte, so a message can carry at most 255 lines. A post read by
    // OnBoard stays within that, as its count is a byte as well.
    p.U16(400).U16(0).U8(0).U8(uint8_t(m.body.size()));
    for (const std::string& line : m.body) Counted(p, line);
    return p.Done();
}

std::vector<uint8_t> ProfilePacket(const ShardProfile& profile) {
    ShardPacket p(kProfile, true);
    p.U32(profile.serial);
    CString(p, profile.title);
    Wide(p, profile.staticText);
    return Wide(p, profile.profileText).Done();
}

// Handlers are chained rather than set, so those already installed for the same ids still run, and
// run first. Each lambda holds a share of the state, which keeps it alive as long as the script
// keeps the handlers.
void InstallTextWindowScript(ShardScript& script) {
    auto state = std::make_shared<State>();
    script.Chain(Kind::Game, kLoginCharacter, [state](ShardConnection& c, const uint8_t*, size_t) {
        for (const ShardBook& b : state->world.books) c.Send(WorldItemPacket(b.serial, b.graphic, b.x, b.y, 0));
        c.Send(WorldItemPacket(kBoardSerial, kBoardGraphic, 1043, 1052, 0));
    });
    script.Chain(Kind::Game, kUse, [state](ShardConnection& c, const uint8_t* p, size_t n) {
        // The top bit of the serial is cleared before the lookup: 0xC000A001 finds the book
        // 0x4000A001.
        if (n >= 5) Trigger(*state, c, ReadU32(p + 1) & 0x7FFFFFFFu);
    });
    script.Chain(Kind::Game, kSpeech, [state](ShardConnection& c, const uint8_t* p, size_t n) {
        if (n < 9) return;
        // The text starts at byte 8 and must match a phrase exactly; other speech gets no answer
        // from this handler.
        const std::string said = FieldText(p + 8, n - 8);
        if (said == "read book") Trigger(*state, c, kReadBookSerial);
        else if (said == "write book") Trigger(*state, c, kWriteBookSerial);
        else if (said == "read board") Trigger(*state, c, kBoardSerial);
        else if (said == "my profile") c.Send(ProfilePacket(state->world.profiles.front()));
        else if (said == "journal lines")
            for (int i = 0; i < 40; ++i) c.Send(SystemTextPacket("Journal line " + std::to_string(i + 1)));
    });
    script.Chain(Kind::Game, kBookPages, [state](ShardConnection& c, const uint8_t* p, size_t n) { OnBookPages(*state, c, p, n); });
    script.Chain(Kind::Game, kBookHeader, [state](ShardConnection&, const uint8_t* p, size_t n) {
        if (n < 99) return;
        if (ShardBook* b = FindBook(*state, ReadU32(p + 1))) {
            b->title = FieldText(p + 9, 60);
            b->author = FieldText(p + 69, 30);
        }
    });
    script.Chain(Kind::Game, kBoard, [state](ShardConnection& c, const uint8_t* p, size_t n) { OnBoard(*state, c, p, n); });
    script.Chain(Kind::Game, kProfile, [state](ShardConnection& c, const uint8_t* p, size_t n) { OnProfile(*state, c, p, n); });
}

}  // namespace testshard
