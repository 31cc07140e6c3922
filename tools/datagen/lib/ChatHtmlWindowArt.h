#pragma once
#include "GumpArtWriter.h"

namespace datagen {

// The chat, GM chat and HTML windows' own art: the minimised chat form (2642) and its alert
// (2643), the resize grip (2703), the minimise button (2710, 2711 pressed), the mail icons
// (4000 with unread mail, 4001) and the HTML windows' small frame buttons (4002-4031: normal,
// highlighted, pressed; a tick, a cross, an arrow or a short label). The frame (2600-2608), the check box (210, 211), the borders and the
// scroll bar come from the login and chat family's art.
void AddChatHtmlWindowArt(GumpArtWriter& g);

}  // namespace datagen
