#pragma once
#include <cstdint>

#include "render/Bmp.h"

class CDrawItem;
class CGump;

// The frame record of a gump: its bitmap (rows of the gump's pitch pixels; 0 is transparent).
struct GumpFrame {
    uint32_t reserved = 0;
    BMP* pBMP = nullptr;
};

// A button callback: run as a member function of the button's owner, with no argument.
// Subclasses pass their own members with static_cast<GumpButtonCallback>(&Class::Member).
using GumpButtonCallback = void (CGump::*)();
template <class T>
GumpButtonCallback ButtonCallback(void (T::*member)()) {
    return static_cast<GumpButtonCallback>(member);
}

// Base of every window. A gump owns its frames and its children; it registers its validity
// word with the memory manager while it lives, so a stale gump pointer is found by a lookup.
class CGump {
public:
    CGump();
    // The full constructor: a zero-filled table of numFrames frames, pitch (width + 7) & ~7.
    // The parent is not stored; CGumpManager::AddGump links the gump.
    CGump(int x, int y, CGump* parent, CDrawItem* object, int numFrames, int width, int height);
    // Frees its grid slot, moves the manager's walk cursors past it, drops capture, hover and
    // focus, clears the back-pointers to it (waiting boxes, its world object's window
    // pointers), deletes its children, unlinks itself, frees its frames.
    virtual ~CGump();
    CGump(const CGump&) = delete;
    CGump& operator=(const CGump&) = delete;

    // ---- drawing and hit testing (x, y in gump coordinates)
    // The deepest visible child under the point (or this gump), null when the gump misses.
    virtual CGump* GetGumpAt(int x, int y, CGump* exclude);
    // Saves the back-buffer pixels under the gump that lie in dirty (top-level gumps only).
    virtual void SaveUnder(const ClipRect& dirty);
    // Draws frame curFrame into the back buffer, cut to dirty, then the children back to front.
    virtual void Draw(const ClipRect& dirty);
    virtual bool HitTest(int x, int y);

    // ---- mouse (MouseManager calls these)
    virtual void OnLButtonDown(int x, int y) { IgnoreMouse(x, y); }
    virtual void OnLButtonUp(int x, int y) { IgnoreMouse(x, y); }
    virtual void OnRButtonDown(int x, int y) { IgnoreMouse(x, y); }
    virtual void OnRButtonUp(int x, int y) { IgnoreMouse(x, y); }
    // Every tick while the pointer is over the gump: the normal cursor.
    virtual void OnMouseOver(int x, int y);
    // The pointer left the gump: the automatic cursor.
    virtual void OnMouseLeave();
    // Every tick on the gump that holds the mouse capture.
    virtual void OnDrag(int x, int y) {}
    // Every tick on the gump under the pointer and on the capture gump.
    virtual void OnMouseTick() {}
    // A wheel turn over the gump (delta in notches of 120, positive away from the player).
    virtual void OnWheel(int x, int y, int delta) {}

    // ---- what controls report to their owner
    virtual void OnThumbMove(int position, int range, CGump* thumb) {}
    virtual void OnThumbRelease(int position, int range, CGump* thumb) {}
    virtual void Resize(int width, int height, int mode) {}
    virtual void PickObjectAt(int x, int y) {}
    // A key: a character, or 0xE000 + the virtual-key code for keys without one.
    virtual void OnChar(int code) {}
    virtual void OnChildChanged(CGump* child) {}
    virtual void OnTab() {}
    virtual void OnEnter() {}
    virtual void OnEscape() {}
    virtual void OnFieldClick(CGump* field) {}
    virtual void OnFieldDoubleClick(CGump* field) {}
    // Once per frame tick on every top-level gump.
    virtual void Update() {}
    virtual void OnChoiceClosed(CGump* list) {}
    virtual void OnFieldListRequest(CGump* field) {}
    // tooltipId unless it is -123, else artId.
    virtual int GetTooltipId(int x, int y);
    virtual void HandleButtonPress(int id) {}

    // ---- what kind of window it is
    virtual bool IsDropTarget() const { return false; }
    // A top-level gump whose x, y are relative to the game area instead of the screen.
    virtual bool IsGameAreaRelative() const { return false; }
    virtual bool IsGenericGump() const { return false; }
    virtual bool IsMapGump() const { return false; }
    virtual bool IsGameAreaEdgeGump() const { return false; }
    virtual bool IsInputGump() const { return false; }
    virtual bool IsPaperdollGump() const { return false; }
    // The picture is drawn skipping pixels of value 0.
    virtual bool UsesColorKey() const { return true; }
    // Whether CloseAllGumps closes it.
    virtual bool IsClosedByCloseAll() const { return true; }
    virtual bool IsBarkGump() const { return false; }
    virtual bool IsItemArtGump() const { return false; }
    virtual bool IsDragGump() const { return false; }
    virtual bool IsChatGump() const { return false; }
    virtual bool IsGMChatGump() const { return false; }
    virtual bool IsGMChatPart() const { return false; }
    virtual bool IsHTMLGump() const { return false; }
    virtual bool IsMessageListGump() const { return false; }
    virtual bool IsChatFamilyGump() const { return false; }
    virtual bool IsContainerGump() const { return false; }
    virtual bool IsTextGump() const { return false; }
    virtual bool IsThumbGump() const { return false; }
    virtual bool IsStackGump() const { return false; }
    virtual bool IsShopGump() const { return false; }
    virtual bool IsBillGump() const { return false; }
    virtual bool IsButtonGump() const { return false; }
    virtual bool IsStatusGump() const { return false; }
    virtual bool IsTargetGump() const { return false; }
    virtual bool IsSkillGump() const { return false; }
    virtual bool IsCourseGump() const { return false; }
    virtual bool IsCharCreationGump() const { return false; }
    virtual bool IsClientConfigGump() const { return false; }
    virtual bool IsOptionsGump() const { return false; }
    virtual bool IsToggleControlGump() const { return false; }
    virtual bool IsInputControlGump() const { return false; }
    virtual bool IsUnicodeInputControlGump() const { return false; }
    virtual bool IsBookGump() const { return false; }
    virtual bool IsSpellbookGump() const { return false; }
    virtual bool IsMacroCmdGump() const { return false; }
    virtual bool IsBBGump() const { return false; }
    virtual bool IsBBLineGump() const { return false; }
    virtual bool IsBBMsgGump() const { return false; }
    virtual bool IsFightingGump() const { return false; }
    virtual bool IsMissileGump() const { return false; }
    virtual bool KeepsZOrder() const { return false; }
    virtual bool IsSignGump() const { return false; }
    virtual bool IsHueGump() const { return false; }
    virtual bool IsEditListGump() const { return false; }
    virtual bool IsUnicodeEditListGump() const { return false; }
    virtual bool IsSpellIconGump() const { return false; }
    virtual bool IsWaitingGump() const { return false; }
    virtual bool IsRadarGump() const { return false; }
    virtual bool IsTradeGump() const { return false; }
    virtual bool IsTooltipGump() const { return false; }
    virtual bool IsProfileGump() const { return false; }
    virtual bool IsPointerGump() const { return false; }
    virtual bool IsSkillStateButton() const { return false; }
    virtual bool IsAcctLoginGump() const { return false; }
    // The child of an options window that takes macro keys (null for other gumps).
    virtual CGump* KeyField() const { return nullptr; }
    // The minimised-state group of a button (0 shown while the owner is normal, 1 while
    // minimised); other gumps answer -1 and are not filtered.
    virtual int MinimizedGroup() const { return -1; }

    // ---- links, coordinates, moving and raising
    static void GumpToScreenCoords(const CGump* gump, int* x, int* y);
    static void ScreenToGumpCoords(const CGump* gump, int* x, int* y);
    // The gump's rectangle on the screen (current size: minimised or normal).
    ClipRect ScreenRect() const;
    // Moves by dx, dy (when top; a child carried along only reports its old place), joining
    // every old and new place into dirty, cut to the screen. With clamp at least 50 pixels (or
    // the whole gump, when smaller) stay on the screen on every side.
    void MoveBy(int dx, int dy, int top, ClipRect& dirty, int clamp);
    // The same for a top-level gump, handing the dirty rectangle to the world view.
    void MoveBy(int dx, int dy, int clamp);
    // Raises the gump among its siblings; unless keepFocus a focus outside it is killed.
    void BringToFront(int keepFocus);
    void Minimize();
    void Restore();
    // Whether g is this gump or lies below it.
    bool Contains(const CGump* g) const;
    // The button that was pressed last goes to HandleButtonPress (a button callback).
    void DispatchButtonPress() { HandleButtonPress(pressedButtonId); }
    // A resize button's callback: a handle over the window that changes only its height, from
    // 220 pixels to 20 above the screen's bottom edge.
    void OpenHeightResizeGump();

    // ---- shared handlers
    void IgnoreMouse(int, int) {}
    void DeleteSelf(int, int) { delete this; }
    void ReleaseCaptureAndDelete(int, int);
    // A no callback that only closes (a button callback on the gump itself).
    void CloseSelf() { delete this; }
    static void CloseSelf(CGump* g) { delete g; }

    uint32_t magic;
    const char* name = "normal gump";
    int32_t pressedButtonId = 0;
    int32_t childPressed = 0;
    int32_t curFrame = 0;
    int32_t numFrames = 0;
    int32_t pitch = 0;
    int32_t width = 0, height = 0;
    int32_t minWidth = 0, minHeight = 0;
    int32_t x = 0, y = 0;
    CDrawItem* object = nullptr;
    GumpFrame* frames = nullptr;
    CGump* next = nullptr;
    CGump* prev = nullptr;
    CGump* firstChild = nullptr;
    CGump* parent = nullptr;
    CGump* lastChild = nullptr;
    int32_t artId = -1;
    uint8_t page = 0;
    uint16_t* gumpBackground = nullptr;
    int32_t savedUnder = 0;
    int32_t minimized = 0;
    int32_t visible = 1;
    int32_t pressX = 0, pressY = 0;
    int32_t normalX = 0, normalY = 0;
    int32_t minimizedX = 0, minimizedY = 0;
    int32_t slotX = 0, slotY = 0;
    int32_t tooltipId = -123;

private:
    // Set by the full constructor: the frame table came from MemoryManager::GetMem.
    bool ownsFrameTable = false;
};

// The minimised-gump grid: the first free slot (x, y untouched when the screen has none), and
// giving a slot back.
void FindFreeMinimizedSlot(int* x, int* y);
void FreeMinimizedSlot(int x, int y);
// Forgets every slot (start-up and tests).
void ClearMinimizedSlots();

// Rectangle helpers of the drawing code (right and bottom exclusive).
void ClipRectToRect(const ClipRect& a, const ClipRect& b, ClipRect* out);
void UnionRect(ClipRect* dest, const ClipRect& src);
// Copies count rows of n pixels skipping zeros, advancing each pointer by its own stride.
void CopyPixelRows(int count, int n, uint16_t* dst, const uint16_t* src, int dstStride, int srcStride);
