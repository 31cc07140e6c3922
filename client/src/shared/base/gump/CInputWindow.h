#pragma once
#include <cstdint>
#include <string>

// The speech input line at the foot of the game view.
class CInputWindow {
public:
    CInputWindow();
    ~CInputWindow();
    // Returns 1 when it took the key (every key outside the world, under a modal window or while
    // a line is typed; else the walking keys and Ctrl+Q), 0 when the key is the window's (Alt+S,
    // Alt+Tab, and with an empty line in the world Alt+F4 and the rest).
    int OnKeyDown(uint32_t virtualKey, uint32_t keyData);
    void OnChar(int code);
    // OnChar with UnicodeSpeech on: the line in UTF-16, surrogate pairs kept whole.
    void OnUnicodeChar(int code);
    static void Redraw(CInputWindow* window);
    // Answers the server's pending text prompt (an empty text cancels it) and clears it.
    static void SendPromptReply(int type, const char* text);
    // The same from the UTF-16 line: kept whole for a Unicode prompt, the characters below 128
    // only for an 8-bit one.
    static void SendUnicodePromptReply(int type, const char16_t* text);
    static void SendPromptReply(const char* text) { SendPromptReply(0, text); }

    // Enter sends the line as speech in its mode, or as the answer to a pending prompt.
    void SendLine();

    static constexpr size_t kMaxChars = 128;
    // The typed line; with UnicodeSpeech on, wideText holds it and text its 8-bit view (code
    // units above 255 as '?').
    std::string text;
    std::u16string wideText;
    int speechMode = 0; // 0 say, 2 emote, 8 whisper, 9 yell
    std::string lastLine;
    std::u16string lastWideLine;
    int lastMode = 0;
    static inline int promptPending = 0;
    static inline int promptUnicode = 0;
    static inline uint32_t promptSerial = 0;
    static inline uint32_t promptId = 0;
    // The gump that shows the line (made on the first redraw in the world).
    class CGump* inputGump = nullptr;
    // The last key it was given, for tests.
    uint32_t lastKey = 0;
    uint32_t lastKeyData = 0;
};

extern CInputWindow* pInputWindow;
