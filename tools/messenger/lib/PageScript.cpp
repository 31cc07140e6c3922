// Web pages: "/g <address>" is answered with the page ("/h") or a failure ("/f").
#include <string>

#include "tools/messenger/lib/ScriptedMessenger.h"

namespace messenger {

std::map<std::u16string, Page> DemoPages() {
    const std::u16string outside = Widen(kOutsideLink);
    std::map<std::u16string, Page> pages;
    pages[kStartPage].html =
        u"<TITLE>Norvane News</TITLE><BODY><CENTER><B>Welcome to Norvane Online</B></CENTER><P>"
        u"The harbour of Greywell is open again.<BR>"
        u"Read the <A INT HREF=\"help/rules\">rules of the shard</A> or the "
        u"<A HREF=\"" + outside + u"\">news on the web</A>.</BODY>";
    pages[kSecondPage].html =
        u"<TITLE>Rules</TITLE><BODY><B>Rules of the shard</B><P>Be kind to other players.<BR>"
        u"<A INT HREF=\"start\">Back to the news</A></BODY>";
    return pages;
}

void InstallPageScript(ScriptedMessenger& m) {
    m.On(u'g', [](ScriptedMessenger& self, const std::u16string&, const std::u16string& address) {
        auto it = self.Options().pages.find(address);
        if (it == self.Options().pages.end()) self.Send(u"/f ");
        else self.SendPage(it->second.html);
    });
    // "ECHO: leaving": the page window closed in the world; nothing to answer.
    m.On(u'!', [](ScriptedMessenger&, const std::u16string&, const std::u16string&) {});
}

} // namespace messenger
