#include "windows/OptionsGump.h"

#include "core/Globals.h"

OptionsGump::OptionsGump() { name = "options gump"; }

void OptionsGump::OnChildChanged(CGump* child) {
    if (child != keyField) return;
    ++keyChanges;
    seenKeyCode = lastKeyCode;
    seenKeyData = lastKeyData;
}
