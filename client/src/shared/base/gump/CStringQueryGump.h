#pragma once
#include <cstdint>
#include <string>

#include "gump/CGump.h"

class CInputControlGump;

// The server's text or number query (0xAB): a prompt, a field and OK (with Cancel when the
// server allows it). The query is modal; OK or Enter answers 0xAC with flag 1 and the field's
// text, Cancel or Escape with flag 0.
class CStringQueryGump : public CGump {
public:
    static constexpr int kArt = 1140;
    enum Style : uint8_t { kText = 1, kNumber = 2 };

    CStringQueryGump(uint32_t serial, uint16_t queryId, const char* prompt, int buttonFlags, int style,
                     uint32_t maxLength, const char* subPrompt);
    ~CStringQueryGump() override;

    void Accept();
    void Cancel();

    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnEnter() override { Accept(); }
    void OnEscape() override;
    bool IsClosedByCloseAll() const override { return false; }

    int32_t moving = 0;
    uint32_t querySerial = 0;
    uint16_t queryId = 0;
    uint8_t style = 0;
    uint8_t buttonFlags = 0;
    CInputControlGump* field = nullptr;
    std::string prompt;
    std::string subPrompt;
    uint32_t maximum = 0;

private:
    void Reply(uint8_t flag);
};
