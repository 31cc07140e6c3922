#pragma once
#include <cstdint>
#include <string>

// The speech input line at the foot of the game view.
class CInputWindow {
public:
    CInputWindow();
    ~CInputWindow();
    // Returns 0 for keys left to the system (Alt+S, Alt+Tab), 1 when it took the key.
    int OnKeyDown(uint32_t virtualKey, uint32_t keyData);
    void OnChar(int code);
    static void Redraw(CInputWindow* window);
    // Answers the server's pending text prompt (an empty text cancels it) and clears it.
    static void SendPromptReply(int type, const char* text);
    static void SendPromptReply(const char* text) { SendPromptReply(0, text); }

    // Enter sends the line as speech in its mode, or as the answer to a pending prompt.
    void SendLine();

    static constexpr size_t kMaxChars = 128;
    std::string text;
    int speechMode = 0; // 0 say, 2 emote, 8 whisper, 9 yell
    std::string lastLine;
    int lastMode = 0;
    static inline int promptPending = 0;
    static inline int promptUnicode = 0;
    static inline uint32_t promptSerial = 0;
    static inline uint32_t promptId = 0;
    // The last key it was given, for tests.
    uint32_t lastKey = 0;
    uint32_t lastKeyData = 0;
};

extern CInputWindow* pInputWindow;
