#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "comms/HTMLDocument.h"
#include "comms/ChatControl.h"

class ChatScrollBar;

// The text area of the web page window, the mail windows and their list rows: one HTML
// document painted on a nine-piece frame, scrolled in pixels by a vertical scroll bar, its links
// opened, and (unless read-only) its first run edited with a caret, a selection, a clipboard
// shared by every box and the keyboard. The flag word chooses the role.
class HTMLBox : public ChatControl {
public:
    static constexpr int kLineHeight = HTMLDocument::kLineHeight;
    static constexpr int kSingleLineLimit = 100;
    static constexpr int kTextLimit = 30000;
    // Navigation keys as they reach OnChar.
    static constexpr int kKeyEnd = 0xE023, kKeyHome = 0xE024, kKeyLeft = 0xE025, kKeyUp = 0xE026,
                         kKeyRight = 0xE027, kKeyDown = 0xE028, kKeyInsert = 0xE02D, kKeyDelete = 0xE02E;

    // 1 x 1 at 0, 0 with no document; linked as a child of the owner. The owner then calls
    // SetRect and SetText.
    HTMLBox(CGump* owner, int id, int32_t flags, int tabMovesFocus);
    ~HTMLBox() override;

    void SetRect(int x, int y, int width, int height);
    // A new document from the text; scroll range 100, position 0. Caret and selection stay.
    void SetText(const uint16_t* text);
    // Repaints frame and document into the box's buffer; updates the scroll range and thumb.
    void Redraw();

    void OnScrollTrack(int position, int range, ChatControl* sender) override;
    int OnScrollStep(int down, ChatControl* sender) override;

    // Editing steps (the editable text is the document's first run).
    void ScrollCaretIntoView();
    void DeleteSelection(bool copy);
    void DeleteAtCaret();
    void InsertText(const uint16_t* text);
    void InsertText(const std::u16string& text) { InsertText(reinterpret_cast<const uint16_t*>(text.c_str())); }

    // Empties the editable text when the first click has not done it yet.
    void ClearPlaceholder() { clearPlaceholder(); }
    // The editable text (empty without a document).
    std::u16string EditableText() const;
    int TextLength() const;

    void Draw(const ClipRect& dirty) override;
    // A gump's buffer copied to the screen at its place, cut to dirty (the boxes and the lists).
    static void DrawBuffer(const CGump* g, const BMP* bmp, const ClipRect& dirty);
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnMouseTick() override;
    void OnChar(int code) override;

    int32_t id = 0;
    int32_t tabMovesFocus = 0;
    uint8_t highlighted = 0;
    uint8_t clearOnFirstClick = 1;
    int32_t scrollRange = 0;
    int32_t scrollPos = 0;
    int32_t caret = -1;
    int32_t selectionEnd = -1;
    int32_t frameArt[9] = {};
    int32_t flags = 0;
    HTMLRect textRect;
    HTMLDocument* document = nullptr;
    ChatScrollBar* scrollBar = nullptr;

    // Shared by every box: replaced on every cut.
    static inline std::u16string clipboard;
    // Opens an external address (the web browser); tests put a recorder here.
    static inline int (*openWebPage)(const char* address) = nullptr;

private:
    bool editable() const { return !(flags & HBF_READ_ONLY); }
    bool linksOpen() const { return !(flags & (HBF_PLAIN_TEXT | HBF_NO_LINKS)); }
    bool inText(int x, int y) const;
    void paintFrame(BMP* bmp);
    void updateThumb();
    // Scrolls to the position (clamped); true when it changed.
    bool scrollTo(int position);
    // The point of an index of the editable text, in box coordinates.
    bool pointOf(int index, int* x, int* y);
    int indexAt(int x, int y);
    // Replaces the selection with the text (nothing in a read-only box or without a caret).
    void replaceSelection(const std::u16string& text);
    // After a caret or selection move: redraw and scroll the selection end into view.
    void moved();
    // Scrolls the selection end into view; redrawn: the box was drawn just before.
    void revealCaret(bool redrawn);
    void clearPlaceholder();
    void takeFocus();
    void openLink(int result, const uint16_t* address);
    // Whether the box is still alive after calling out to its owner.
    // Whether the box still exists after a call that may have deleted it: asked of the pointer,
    // never through it (a member call on a deleted box is itself a use after free).
    static bool alive(const HTMLBox* box);
    std::vector<uint16_t> framePixels_;  // the painted frame of the current size
};
