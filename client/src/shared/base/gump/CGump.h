#pragma once
#include <cstdint>

class CDrawItem;
struct BMP;

// The frame record of a gump: its bitmap.
struct GumpFrame {
    BMP* pBMP = nullptr;
};

// Base of every window. Each gump registers its validity word with the memory manager while it
// lives, so a stale gump pointer is found by a lookup.
class CGump {
public:
    CGump();
    // Deletes the children, unlinks the gump from its parent or the top-level list and clears
    // the validity word.
    virtual ~CGump();
    CGump(const CGump&) = delete;
    CGump& operator=(const CGump&) = delete;

    // A character, or 0xE000 + a virtual-key code for the navigation keys.
    virtual void OnChar(int code) {}
    virtual void OnChildChanged(CGump* child) {}
    virtual void Update() {}

    virtual bool IsBookGump() const { return false; }
    virtual bool IsBBGump() const { return false; }
    virtual bool IsBBLineGump() const { return false; }
    virtual bool IsContainerGump() const { return false; }
    virtual bool IsInputControlGump() const { return false; }
    virtual bool IsMissileGump() const { return false; }
    virtual bool IsOptionsGump() const { return false; }
    virtual bool IsPaperdollGump() const { return false; }
    virtual bool IsShopGump() const { return false; }
    virtual bool IsSignGump() const { return false; }
    virtual bool IsSpellbookGump() const { return false; }
    virtual bool IsStatusGump() const { return false; }
    virtual bool IsTargetGump() const { return false; }
    virtual bool IsTradeGump() const { return false; }
    virtual bool IsUnicodeInputControlGump() const { return false; }
    // Whether CloseAllGumps closes it.
    virtual bool IsClosedByCloseAll() const { return true; }
    // Whether a top-level gump's x, y are relative to the game area instead of the screen.
    virtual bool IsGameAreaRelative() const { return false; }
    // The child of an options window that takes macro keys (null for other gumps).
    virtual CGump* KeyField() const { return nullptr; }

    static void CloseSelf(CGump* g) { delete g; }
    // Moves the gump to the top of its sibling list (flag 0 also takes the focus from others).
    static void BringToFront(CGump* g, int flag);
    // Restores a minimised gump and clears its minimised flag.
    static void Restore(CGump* g) { if (g) g->minimised = false; }
    // Moves the gump by dx, dy; with clamp set at least 50 pixels of it stay on the screen.
    static void MoveBy(CGump* g, int dx, int dy, int clamp);

    uint32_t validityWord;
    int x = 0, y = 0;
    int width = 0, height = 0;
    const char* name = "normal gump";
    int helpId = 0;
    int artId = -1;
    int tooltipOverride = -123;
    GumpFrame* frames = nullptr;
    bool shown = true;
    bool minimised = false;
    CGump* parent = nullptr;
    CGump* next = nullptr;
    CGump* firstChild = nullptr;
    CDrawItem* object = nullptr;
};
