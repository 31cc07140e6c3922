#pragma once

class CGump;

// Opens a modal message box (a CWaitingGump with the OK button, no busy cursor) centred in the
// game area, makes it CGumpManager::modalGump and adds it on top of the top-level gumps. The
// owner is shown again by OK.
CGump* ShowWaitingGump(const char* text, CGump* owner, int large, int logoutOnOk, int unicodeText);
