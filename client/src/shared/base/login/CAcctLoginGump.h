#pragma once
#include "gump/CGump.h"

// The account login part of the main menu (least form: its input-enabled flag; the fields and
// buttons come with the login screens).
class CAcctLoginGump : public CGump {
public:
    CAcctLoginGump() { name = "account login gump"; }
    int inputEnabled = 1;  // non-zero: the gump takes clicks and keys
};

// The input-enabled flag of an account login, shard screen or character selection gump; other gumps, null
// and gumps no longer alive are left alone (and read as 0).
void SetLoginInputEnabled(CGump* gump, int on);
int LoginInputEnabled(const CGump* gump);
