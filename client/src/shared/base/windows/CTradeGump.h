#pragma once
#include <cstdint>
#include <string>

#include "gump/CGump.h"

class CContainerGump;
class CToggleControlGump;

// The secure-trade window (least form): the two containers' gumps inside it, the two accept
// boxes (the player's first) and the other party's name.
class CTradeGump : public CGump {
public:
    static constexpr size_t kMaxNameChars = 35;

    CTradeGump(CDrawItem* mobile, uint32_t playerContainer, uint32_t otherContainer, const char* otherName);
    ~CTradeGump() override;
    bool IsTradeGump() const override { return true; }

    // The container gumps are registered with their containers by serial, so a container that
    // leaves first leaves no stale pointer here.
    uint32_t containerSerials[2] = {0, 0};
    CContainerGump* containerGumps[2] = {nullptr, nullptr};
    CToggleControlGump* acceptBoxes[2] = {nullptr, nullptr};
    std::string otherName;
};
