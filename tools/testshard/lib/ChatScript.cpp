// The chat server. Each command letter of the client's 0xB3 gets an answer by number (0xB2),
// whose texts the client takes from its "chat" language section:
//   a  the line to the conference (37 from the player; the talker's farewell and leave, 3, the
//      first time)        b  join '"name"' with an optional password (5 wrong, 4 unknown)
//   c  create or join 'name{password}' (1000 and 20 for a new one)   d  leave (1008)
//   e  'name text' private: the operator whispers back (39), an unknown name 18
//   f  emote (38)  g away (33)  r back (34)  h ignore (7)  u unignore (8)  t op (9 and 1006 '1')
//   q  voice (10 and 1006 '0')  i mute (11 and 1006 '2')  j kick (12 and 1007)  k ban (23)
//   l  rename (13)  m password (14)  n topic (30)  o private on (21)  p off (22)  s emotes (29)
//   v  the users (35)  w whois (16)  x chat name (24)  y info (31)  z quit (1004)  A help (36)
//   X  the window closed: the player leaves chat; any other letter 36.
#include "tools/testshard/lib/ChatScript.h"

#include <algorithm>
#include <memory>

namespace testshard {
namespace {
using Kind = ShardConnection::Kind;
constexpr uint8_t kLoginCharacter = 0x5D;

// An empty password means anyone may join.
struct Conference {
    std::u16string name;
    std::u16string password;
};

// InstallChatScript makes a single instance for all connections, so the chat name and any created
// conferences outlast a closed window or a new login.
struct ChatState {
    std::u16string chatName;
    std::u16string current;
    // Set by each Join and cleared by the first line the player says, so the farewell comes once
    // per join.
    bool talkerHere = false;
    std::vector<Conference> conferences = {{kChatGeneral, u""}, {kChatGuildHall, kChatPassword}};
    // The others in the conference by status character.
    std::vector<std::pair<char16_t, std::u16string>> others;
};

// An empty text still takes its zero unit, so a packet with two texts has both even when they are
// blank.
void PutText(ShardPacket& p, const std::u16string& s) {
    for (char16_t c : s) p.U16(c);
    p.U16(0);
}

// Takes off any mix of trailing '$' and blanks: "Mira $" becomes "Mira".
std::u16string StripDollar(std::u16string s) {
    while (!s.empty() && (s.back() == u'$' || s.back() == u' ')) s.pop_back();
    return s;
}

std::u16string Number(size_t n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

class ChatServer {
public:
    explicit ChatServer(std::shared_ptr<ChatState> s) : st(std::move(s)) {}

    // An empty name falls back on the one from an earlier opening; only when there is none either
    // does 1003 go out and the opening stop. Otherwise the client gets its name, then the list of
    // conferences, then is put into the general one.
    void Open(ShardConnection& c, const std::u16string& name) {
        if (!name.empty()) st->chatName = name;
        if (st->chatName.empty()) {
            c.Send(ChatMessagePacket(1003, u"", u""));
            return;
        }
        c.Send(ChatMessagePacket(1005, st->chatName, u""));
        // The second text is "0" for a conference without a password and "1" for one with a
        // password; the password itself is not sent.
        for (const Conference& conf : st->conferences)
            c.Send(ChatMessagePacket(1000, conf.name, conf.password.empty() ? u"0" : u"1"));
        Join(c, kChatGeneral);
    }

    // Does not check the name or the password: the callers have done so. The other members are
    // built anew each time, so someone kicked or muted earlier is back with the starting status.
    void Join(ShardConnection& c, const std::u16string& name) {
        st->current = name;
        st->others = {{u'1', kChatOperator}, {u'2', kChatMuted}, {u'0', kChatTalker}};
        st->talkerHere = true;
        // The leave goes first, so the old conference is closed before 1009 names the new one and
        // the 1006 packets fill its member list.
        c.Send(ChatMessagePacket(1008, u"", u""));
        c.Send(ChatMessagePacket(1009, name, u""));
        // The first character is the status and the rest the name, as in "0Mira". The player is
        // not in others and so is sent separately.
        c.Send(ChatMessagePacket(1006, u"0" + st->chatName, u""));
        for (const auto& [status, who] : st->others) c.Send(ChatMessagePacket(1006, std::u16string(1, status) + who, u""));
        c.Send(ChatTextPacket(5, u"Be kind to each other in " + name + u"."));
        c.Send(ChatMessagePacket(37, u"0" + std::u16string(kChatTalker), kChatTalkerHello));
    }

    // The pointer leads into the vector and is good only until a conference is added; callers use
    // it before that.
    Conference* Find(const std::u16string& name) {
        for (Conference& conf : st->conferences)
            if (conf.name == name) return &conf;
        return nullptr;
    }

    // Looks only among the others, so the player's own name normally counts as unknown and gets
    // 18.
    bool Has(const std::u16string& who) const {
        return std::any_of(st->others.begin(), st->others.end(), [&](const auto& o) { return o.second == who; });
    }

    // Sends 1006 whether or not the name was found, so callers check with Has first.
    void SetStatus(ShardConnection& c, const std::u16string& who, char16_t status) {
        for (auto& o : st->others)
            if (o.second == who) o.first = status;
        c.Send(ChatMessagePacket(1006, std::u16string(1, status) + who, u""));
    }

    void Command(ShardConnection& c, char16_t letter, const std::u16string& raw) {
        // Names are compared in the stripped form; spoken lines and emotes are sent on from raw,
        // with their ending as typed.
        const std::u16string text = StripDollar(raw);
        auto system = [&](uint16_t n, const std::u16string& first, const std::u16string& second = u"") {
            c.Send(ChatMessagePacket(n, first, second));
        };
        // Case matters here: 'a' speaks but 'A' is help, and 'x' asks for the chat name but 'X' is
        // the closed window.
        switch (letter) {
        case u'a':
            system(37, u"0" + st->chatName, raw);
            if (st->talkerHere) {
                st->talkerHere = false;
                // The farewell is sent while the client still lists the talker; only then does 3
                // report the leave.
                system(37, u"0" + std::u16string(kChatTalker), kChatTalkerBye);
                std::erase_if(st->others, [](const auto& o) { return o.second == kChatTalker; });
                system(3, kChatTalker);
            }
            break;
        case u'b': {
            // '"name"', then an optional password after a blank.
            std::u16string name = text, password;
            if (!name.empty() && name[0] == u'"') {
                // For '"Hall" pw' the closing quote is at 5, so the password starts at 7 and the
                // name is the 4 characters from 1. Text without quotes is taken whole as the name.
                size_t close = name.find(u'"', 1);
                if (close != std::u16string::npos) {
                    // When nothing follows the quote, close + 2 is past the end and substr would
                    // throw; the password is then empty.
                    password = close + 2 <= name.size() ? name.substr(close + 2) : u"";
                    name = name.substr(1, close - 1);
                }
            }
            Conference* conf = Find(name);
            if (!conf) system(4, name);
            else if (conf->password != password) system(5, name);
            else Join(c, name);
            break;
        }
        case u'c': {
            std::u16string name = raw, password;
            size_t open = name.find(u'{');
            // back() can be read because a brace was found, so the name is not empty. 'Hall{pw}'
            // has the brace at 4 and 8 characters: the password is the 2 from 5. Without a closing
            // brace the whole text is the name.
            if (open != std::u16string::npos && name.back() == u'}') {
                password = name.substr(open + 1, name.size() - open - 2);
                name = name.substr(0, open);
            }
            // A name already in use is joined under its password instead of added again, which
            // keeps names in the list unique.
            if (Conference* conf = Find(name)) {
                if (conf->password != password) system(5, name);
                else Join(c, name);
                break;
            }
            st->conferences.push_back({name, password});
            // The client must know the conference before Join refers to it, so it is announced
            // first. It stays in the list for later openings.
            system(1000, name, password.empty() ? u"0" : u"1");
            system(20, name);
            Join(c, name);
            break;
        }
        case u'd':
            st->current.clear();
            st->others.clear();
            system(1008, u"");
            break;
        case u'e': {
            // Without a blank the whole text is the name and the message is empty.
            size_t blank = text.find(u' ');
            std::u16string who = text.substr(0, blank), said = blank == std::u16string::npos ? u"" : text.substr(blank + 1);
            if (who == kChatOperator) system(39, u"1" + std::u16string(kChatOperator), u"I heard you: " + said);
            else system(18, who);
            break;
        }
        case u'f': system(38, u"0" + st->chatName, raw); break;
        case u'g': system(33, u""); break;
        case u'r': system(34, u""); break;
        case u'h': system(7, text); break;
        case u'u': system(8, text); break;
        case u't':
            // The comma keeps both calls under the else: first the notice 9, then the new status
            // in 1006. The two cases below work the same way.
            if (!Has(text)) system(18, text);
            else system(9, text), SetStatus(c, text, u'1');
            break;
        case u'q':
            if (!Has(text)) system(18, text);
            else system(10, text), SetStatus(c, text, u'0');
            break;
        case u'i':
            if (!Has(text)) system(18, text);
            else system(11, text), SetStatus(c, text, u'2');
            break;
        case u'j':
            // Leaving here means a name that is not present gets 18 alone, without the kick notice
            // or the removal.
            if (!Has(text)) {
                system(18, text);
                break;
            }
            std::erase_if(st->others, [&](const auto& o) { return o.second == text; });
            system(12, text);
            system(1007, text);
            break;
        case u'k': system(23, text); break;
        case u'l': system(13, text); break;
        case u'm': system(14, u""); break;
        case u'n': system(30, text); break;
        case u'o': system(21, u""); break;
        case u'p': system(22, u""); break;
        case u's': system(29, u""); break;
        case u'v': {
            std::u16string list = st->chatName;
            for (const auto& o : st->others) list += u", " + o.second;
            // The list starts with the player, who is not in others, hence the 1 added: with two
            // others the count is "3".
            system(35, list, Number(st->others.size() + 1));
            break;
        }
        case u'w': system(16, text, text + u" of Norvane"); break;
        case u'x': system(24, st->chatName); break;
        case u'y': system(31, text, u"Norvane Online"); break;
        case u'z': system(1004, u""); break;
        case u'A': system(36, u"help"); break;
        case u'X':
            // Clears the same state as 'd' but sends nothing, since the window is already gone.
            // The chat name stays for the next opening.
            st->current.clear();
            st->others.clear();
            break;
        default: system(36, std::u16string(1, letter)); break;
        }
    }

    std::shared_ptr<ChatState> st;
};
} // namespace

std::vector<uint8_t> ChatMessagePacket(uint16_t number, const std::u16string& first, const std::u16string& second,
                                       const char* language) {
    ShardPacket p(0xB2, true);
    p.U16(number).Text(language, 4);
    PutText(p, first);
    PutText(p, second);
    return p.Done();
}

std::vector<uint8_t> ChatTextPacket(uint16_t type, const std::u16string& text, const char* language) {
    ShardPacket p(0xB3, true);
    // Here the language comes before the number, the reverse of the order in 0xB2.
    p.Text(language, 4).U16(type);
    PutText(p, text);
    return p.Done();
}

bool ReadOpenChat(const std::vector<uint8_t>& p, std::u16string& name) {
    // The layout is the command byte, a zero byte, 30 characters in bytes 2 to 61 and a zero
    // character at the end.
    if (p.size() != 64 || p[0] != 0xB5 || p[1] != 0 || p[62] != 0 || p[63] != 0) return false;
    name.clear();
    for (size_t at = 2; at < 62; at += 2) {
        // High byte first, so 00 4D is 'M'. A shorter name ends at its first zero.
        char16_t c = static_cast<char16_t>(p[at] << 8 | p[at + 1]);
        if (!c) break;
        name.push_back(c);
    }
    return true;
}

bool ReadChatCommand(const std::vector<uint8_t>& p, std::string& language, char16_t& letter, std::u16string& text) {
    // 11 is the smallest packet: command 1, length 2, language 4, letter 2 and closing zero 2. The
    // size is tested first so that the length field can be read, and what follows the first 7
    // bytes must be whole characters.
    if (p.size() < 11 || p[0] != 0xB3 || ReadU16(p.data() + 1) != p.size() || (p.size() - 7) % 2 != 0) return false;
    language = FieldText(p.data() + 3, 4);
    letter = static_cast<char16_t>(p[7] << 8 | p[8]);
    text.clear();
    size_t at = 9;
    for (; at + 1 < p.size(); at += 2) {
        char16_t c = static_cast<char16_t>(p[at] << 8 | p[at + 1]);
        // Stops with at on the zero. For the text "Hi" that is 13, and 13 + 2 matches a size of
        // 15. With no zero, or with data after it, the sum differs and the packet is refused,
        // though the outputs have already been written.
        if (!c) break;
        text.push_back(c);
    }
    // Exactly one zero character ends it, at the end of the packet.
    return letter != 0 && at + 2 == p.size();
}

void InstallChatScript(ShardScript& script) {
    // Both handlers hold the server through a shared pointer, so it lives as long as either of
    // them, and they work on the same state.
    auto server = std::make_shared<ChatServer>(std::make_shared<ChatState>());
    script.Chain(Kind::Game, kLoginCharacter, [](ShardConnection& c, const uint8_t*, size_t) {
        // The chat option decides only whether 0xB9 is sent; the two chat handlers below are
        // installed either way.
        if (c.shard.Options().chat) c.Send(ShardPacket(0xB9, false).U16(1).Done());
    });
    script.On(Kind::Game, 0xB5, [server](ShardConnection& c, const uint8_t* p, size_t n) {
        std::u16string name;
        if (!ReadOpenChat(std::vector<uint8_t>(p, p + n), name)) {
            // A packet with the wrong layout is reported to the shard and gets no answer.
            c.shard.Problem("0xB5 not laid out as 64 bytes with its zeros");
            return;
        }
        server->Open(c, name);
    });
    script.On(Kind::Game, 0xB3, [server](ShardConnection& c, const uint8_t* p, size_t n) {
        std::string language;
        char16_t letter = 0;
        std::u16string text;
        if (!ReadChatCommand(std::vector<uint8_t>(p, p + n), language, letter, text)) {
            c.shard.Problem("0xB3 not laid out as language, letter, text and one zero character");
            return;
        }
        server->Command(c, letter, text);
    });
}

} // namespace testshard
