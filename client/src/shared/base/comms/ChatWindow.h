#pragma once
#include <cstdint>

#include "comms/ChatControl.h"
#include "gump/CGump.h"

class CButtonGump;
class ChatScrollBar;
class ChatTextBox;

// What the chat window and the GM chat window share: the frame buttons (minimise, resize,
// close), the input line and the conversation, and the mouse and keys of a window that is all
// children: any press raises it and a drag moves it, its minimised form (art 2642) is restored
// by a double click, and keys go to the input line. Each window lays out and answers its parts
// itself.
class ChatWindow : public ChatControl {
public:
    static constexpr int kMinimizedArt = 2642;
    static constexpr int kMinWidth = 93, kMinHeight = 98;

    ChatWindow(int x, int y, int frames, int width, int height);

    // Button callbacks.
    void OpenResizeGump();
    void OnCloseButton();

    // Puts the caret in the input line and the keyboard on the window.
    void FocusInput();
    void OnFocusLost() override;
    void OnChar(int code) override;
    // The conversation reports its scroll position (its bar's thumb follows); the bar scrolls it.
    void OnScrollChanged(int position, int range, int senderId) override;
    void OnScrollTrack(int position, int range, ChatControl* sender) override;
    int OnScrollStep(int down, ChatControl* sender) override;

    CGump* GetGumpAt(int x, int y, CGump* exclude) override;
    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnRButtonUp(int, int) override {}
    void OnDrag(int x, int y) override;

    CButtonGump* minimizeButton = nullptr;
    CButtonGump* resizeButton = nullptr;
    CButtonGump* closeButton = nullptr;
    ChatTextBox* input = nullptr;
    ChatTextBox* conversation = nullptr;
    ChatScrollBar* conversationBar = nullptr;
    int32_t buttonDown = 0;
    int32_t clickState = 0;
    uint32_t firstClickTick = 0;
    int32_t dragging = 0;

protected:
    // Around the window's work on its text boxes (typing, focus, scrolling): a window whose
    // boxes measure in a font of their own sets it here.
    virtual void BeginTextWork() {}
    virtual void EndTextWork() {}
    struct TextWork {
        explicit TextWork(ChatWindow* w) : window(w) { window->BeginTextWork(); }
        ~TextWork() { window->EndTextWork(); }
        ChatWindow* window;
    };
    // A bar's thumb at a box's scroll position (the thumb at the top when there is no range).
    static void ShowScroll(ChatScrollBar* bar, int position, int range);
    using TranslationDone = void (*)(int, uint32_t, void*, const char16_t*);
    // A frame button of the window (id -1: one that reports no id).
    CButtonGump* AddWindowButton(int art, int pressedArt, GumpButtonCallback call, int id = -1);
    // Every position of a child at once (its normal and minimised places too).
    static void PutChild(CGump* g, int x, int y);
    static bool InRect(const CGump* box, int x, int y);
    // The start of a release: the drag and the capture end. True when the window is minimised
    // (the release is then all handled: a second press of a double click restores it).
    bool EndPress();
    // With manual translation on, a release on the conversation sends its line under the mouse
    // for translation when its language needs it; done adds the answer.
    void TranslateLineUnderMouse(int x, int y, TranslationDone done);
    // Restored by a double click on the minimised form.
    virtual void OnRestoredByDoubleClick() {}
    // Drawn over the minimised form (screen position sx, sy).
    virtual void DrawOverMinimizedForm(const ClipRect& dirty, int sx, int sy, uint16_t* back) {}
};
