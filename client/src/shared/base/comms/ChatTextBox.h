#pragma once
#include <cstdint>
#include <vector>

#include "comms/ChatControl.h"

// While the chat family measures or draws it uses the chat font settings (the popup help
// window's font while that window draws); the caller's settings come back after.
class ChatFontScope {
public:
    ChatFontScope();
    ~ChatFontScope();
    ChatFontScope(const ChatFontScope&) = delete;
    ChatFontScope& operator=(const ChatFontScope&) = delete;

private:
    int font_, space_, antiAlias_;
};

// One line of a text box: NUL-terminated UTF-16 in 15-bit colours, part of it marked.
struct TextBoxLine {
    std::vector<uint16_t> text{0};  // always ends with 0
    int32_t colour = 0;
    int32_t markColour = 0;
    int32_t markStart = -1, markEnd = -1;  // characters drawn in markColour (-1: none)
    int32_t height = 18;
    TextBoxLine* newer = nullptr;
    TextBoxLine* older = nullptr;
    char languageCode[4] = {};

    const uint16_t* Text() const { return text.data(); }
    int Length() const { return int(text.size()) - 1; }
    void SetText(const uint16_t* t);
};

// The text-box engine of the chat family: a bounded list of coloured lines drawn from the
// bottom up into the box's bitmap, optionally word-wrapped, scrolled in pixels (0 shows the
// oldest line at the top, scrollRange the newest at the bottom), optionally highlighting the
// line under the pointer, and able to edit its newest line as a one-line input.
class ChatTextBox : public ChatControl {
public:
    static constexpr int kMaxInput = 1023;
    static constexpr int kMinLineHeight = 18;
    // Set while the popup help window draws: its font instead of the chat settings.
    static inline int helpTextFontActive = 0;
    // Set while a GM chat part measures or draws: the chat font with a blank of 6 pixels and no
    // anti-aliasing.
    static inline int gmChatFontActive = 0;

    // background: >= 0 a 15-bit colour; < 0 minus a gump art tiled over the box.
    ChatTextBox(CGump* parent, int wrap, int selectable, int maxLines, int id, int background);
    ~ChatTextBox() override;

    void SetRect(int x, int y, int width, int height);
    void AddLine(const uint16_t* text, int colour, int markColour, int markStart, int markEnd,
                 const char* languageCode);
    // Recolours the oldest line with this text, or adds it when none has it.
    void UpdateLine(const uint16_t* text, int colour, int markColour, int markStart, int markEnd);
    void RemoveLine(const uint16_t* text);
    void Clear();
    void ScrollTo(int position);
    void ScrollToFraction(int a, int b);
    void ScrollStep(int down);
    void ShowCaret();
    void OnFocusLost() override;

    // The newest line as the input line.
    const uint16_t* GetInputText() const;
    int GetInputHeight() const;
    int GetInputWidth();
    // Both enter the line when the text ends with '$' (the '$' dropped).
    void SetInputText(const uint16_t* text);
    void AppendInputText(const uint16_t* text);

    void Relayout();
    void RelayoutNewest();
    void Render();
    TextBoxLine* GetLineUnderMouse();

    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseTick() override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    void OnDrag(int x, int y) override;
    void OnChar(int code) override;

    int32_t id = 0;
    int32_t wrap = 0;
    int32_t selectable = 0;
    int32_t maxLines = 1;
    int32_t lineCount = 0;
    int32_t scrollRange = -1;
    int32_t scrollPos = -1;
    int32_t caret = -1;
    int32_t background = 0;
    TextBoxLine* newest = nullptr;
    TextBoxLine* oldest = nullptr;

private:
    int Measure(const uint16_t* text) const;
    void Notify();
    void Unlink(TextBoxLine* line);
    TextBoxLine* Find(const uint16_t* text) const;
    // The input line's text replaced or extended, then entered or re-measured.
    void ChangeInput(const uint16_t* text, bool append);
    void Enter();
    // A caret past the end of a newer (or removed) input line goes to its end.
    void KeepCaretInInput();
    // The top of a line in box coordinates (walks from the newest line).
    int LineTop(const TextBoxLine* line) const;
    TextBoxLine* hovered = nullptr;
};

// The translation link's completion: prefix + ": " + text (or the text alone) added to the box
// in the chat text colour with the user's language code.
void AddTranslatedLine(ChatTextBox* box, const uint16_t* prefix, const uint16_t* text);
