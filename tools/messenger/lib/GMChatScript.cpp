// The GM's side of a GM chat: the player's acceptance ("/i"), lines ("/m") and end ("/e").
#include <string>

#include "tools/messenger/lib/ScriptedMessenger.h"

namespace messenger {
namespace {
// Command 12's argument is the session number, a blank, the GM's name, a blank and the line.
std::u16string PlayerLine(const ScriptedMessenger& m, const std::u16string& arg) {
    size_t at = arg.find(u' ');
    if (at == std::u16string::npos) return {};
    std::u16string rest = arg.substr(at + 1);
    const std::u16string& name = m.Options().gmName;
    if (rest.rfind(name + u" ", 0) == 0) return rest.substr(name.size() + 1);
    if (rest == name) return {};
    at = rest.find(u' ');
    return at == std::u16string::npos ? std::u16string() : rest.substr(at + 1);
}
} // namespace

void InstallGMChatScript(ScriptedMessenger& m) {
    m.On(u'i', [](ScriptedMessenger& self, const std::u16string&, const std::u16string&) {
        if (!self.Options().gmGreeting.empty()) self.SendGMLine(self.Options().gmGreeting);
    });
    m.On(u'm', [](ScriptedMessenger& self, const std::u16string&, const std::u16string& arg) {
        std::u16string reply = self.Options().gmReply;
        if (reply.empty()) return;
        size_t at = reply.find(u"%s");
        if (at != std::u16string::npos) reply.replace(at, 2, PlayerLine(self, arg));
        self.SendGMLine(reply);
    });
    // "/e": the player closed the window; the record keeps the line, nothing is answered.
    m.On(u'e', [](ScriptedMessenger&, const std::u16string&, const std::u16string&) {});
}

} // namespace messenger
