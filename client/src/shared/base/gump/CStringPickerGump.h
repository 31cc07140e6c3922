#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gump/CGump.h"
#include "gump/ClickSequence.h"

class CToggleControlGump;

// The server's text menu (0x7C whose first graphic is 0): a title and one radio box per entry.
// Accept answers 0x7D with the chosen entry's number and id, Cancel (or a right click) with 0.
class CStringPickerGump : public CGump {
public:
    static constexpr int kMaxEntries = 256;
    static constexpr int kWidth = 400;

    CStringPickerGump(const char* title, uint32_t serial, uint16_t menuId, int count, const uint16_t* ids,
                      const char* const* names);
    ~CStringPickerGump() override;

    void Accept();
    void Cancel();
    // The entry boxes in creation order.
    std::vector<CToggleControlGump*> Boxes() const;

    void OnChildChanged(CGump* child) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseTick() override;
    // Takes the modal place back once the "choose one" box has gone.
    void Update() override;
    bool IsClosedByCloseAll() const override { return false; }

    ClickSequence click;
    std::vector<uint16_t> entryIds;
    uint32_t menuSerial = 0;
    int32_t menuId = 0;
    std::string title;
    std::vector<std::string> names;

private:
    void Reply(int index, uint16_t id);
    std::vector<CToggleControlGump*> boxes_;
};
