#pragma once

class CGump;

// Opens a modal message box centred in the game area with the text (8-bit; UTF-16 when the last
// flag is set is not supported by the least form), makes it CGumpManager::modalGump and adds it
// on top of the top-level gumps. Least form until the gump framework's box is built: the box is
// a CWaitingGump and its buttons are not drawn.
CGump* ShowWaitingGump(const char* text, CGump* owner, int okButton, int logoutOnOk, int unicodeText);
