#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gump/CGump.h"
#include "gump/GenericGumpLayout.h"

// A window the server lays out in its layout language (0xB0). A reply button or a right click
// answers with 0xB1 (the pressed button, the set switches, the text of every entry) and closes.
class GenericGump : public CGump {
public:
    // lines: count NUL-terminated UTF-16 strings in host order (copied).
    GenericGump(int x, int y, const char* layout, const uint16_t* const* lines, int count, uint32_t serial,
                uint32_t typeId);
    ~GenericGump() override;

    void Redraw();
    void SendReply(uint32_t buttonId);

    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnDrag(int x, int y) override;
    void OnChar(int code) override;
    bool IsGenericGump() const override { return true; }
    bool IsClosedByCloseAll() const override { return disposable; }
    void OnKillFocus();

    // The sizes the parser asks of the art and the font.
    static GenericGumpLayout::Measures RealMeasures();

    int32_t currentPage = 1;
    bool buttonDown = false;
    int32_t downX = 0, downY = 0;
    bool movable = true, disposable = true, closable = true;
    uint32_t serial;
    uint32_t gumpTypeId;
    std::string layout;                // the layout text as received
    std::vector<std::u16string> lines;  // the text lines as received
    GenericGumpLayout parsed;
    GenericGumpElement* pressedElement = nullptr;
    GenericGumpElement* focusedEntry = nullptr;

private:
    bool Visible(const GenericGumpElement* e) const;
    GenericGumpElement* Hit(GenericGumpElement* e, int px, int py);
    void DrawElement(GenericGumpElement* e, BMP*& bmp);
    // Answers with the given id and closes; the caller must not touch the gump afterwards.
    void ReplyAndClose(uint32_t buttonId);
};
