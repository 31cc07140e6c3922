// Where the fonts meet the hue table and the message boxes.
#include "core/BackBufferInternal.h"
#include "core/MainWindow.h"
#include "render/FontInternal.h"

const uint16_t* FontHueColours(int entry) { return BackBufferHueColours(entry); }

void FontShowMissingFontBox() { ShowErrorBox("Missing Font!", "Error", 0); }
