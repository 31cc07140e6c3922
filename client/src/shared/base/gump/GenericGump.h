#pragma once
#include <cstdint>
#include <map>
#include <memory>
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

    // Rebuilds the bitmap from the elements.
    void Redraw();
    // Renews only `changed` (gump coordinates) when the gump keeps its size; else as Redraw().
    void Redraw(const ClipRect& changed);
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

    // The sizes the parser asks of the art and the font, for a screen of the given size.
    static GenericGumpLayout::Measures RealMeasures(int shownWidth, int shownHeight);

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
    // The screen's size when the gump came: the largest the gump and its elements can be.
    int maxWidth = 1, maxHeight = 1;

private:
    bool Visible(const GenericGumpElement* e) const;
    GenericGumpElement* Hit(GenericGumpElement* e, int px, int py);
    struct LineMetrics;
    const LineMetrics& Metrics(const GenericGumpElement* e);
    std::map<int32_t, std::unique_ptr<LineMetrics>> metrics;  // by line index
    void Prepare(GenericGumpElement* e);
    void Measure(GenericGumpElement* e, const std::vector<uint16_t>& units);
    ClipRect Extent(const GenericGumpElement* e) const;
    ClipRect StateArea(const GenericGumpElement* e) const;
    void VisibleSize(const GenericGumpElement* e, int& w, int& h) const;
    // One element's share of a redraw: the part of the bitmap it reaches, the part its drawing
    // works on, and whether the budget lets it be drawn.
    struct Piece {
        GenericGumpElement* element;
        ClipRect part, work;
        int32_t units;  // of a text: how many it draws
        bool drawn;
    };
    void DrawArea(BMP* bmp, const ClipRect& area);
    void Collect(GenericGumpElement* e, const ClipRect& area, std::vector<Piece>& out);
    long long Cost(Piece& p);
    void Paint(const Piece& p, BMP* bmp);
    bool overdrawReported = false;
    bool BeginEvent();
    void EndEvent(bool outer);
    void ApplyKey(int code);
    bool batching = false, pendingWhole = false;
    ClipRect pending{0, 0, 0, 0};
    // Answers with the given id and closes; the caller must not touch the gump afterwards.
    void ReplyAndClose(uint32_t buttonId);
};
