#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gump/CGump.h"
#include "gump/CGumpManager.h"

// The GM chat window. Least form until the chat windows are built: it keeps the conversation's
// lines with their types.
class GMChatGump : public CGump {
public:
    GMChatGump() {
        name = "gm chat gump";
        width = 300;
        height = 200;
        CGumpManager::gmChatGump = this;
    }
    ~GMChatGump() override {
        if (CGumpManager::gmChatGump == this) CGumpManager::gmChatGump = nullptr;
    }
    bool IsGMChatGump() const override { return true; }
    void AddText(const uint16_t* line, int type, int /*a*/, int /*b*/, void* /*unused*/) {
        std::u16string s;
        if (line)
            for (; *line; ++line) s.push_back(static_cast<char16_t>(*line));
        lines.push_back(std::move(s));
        types.push_back(type);
    }
    std::vector<std::u16string> lines;
    std::vector<int> types;
};
