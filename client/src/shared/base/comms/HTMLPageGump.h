#pragma once
#include <cstdint>
#include <string>

#include "gump/CGump.h"
#include "gump/CGumpManager.h"

// The messenger's page window. Least form until the HTML windows are built: it keeps the last
// page it was given.
class HTMLPageGump : public CGump {
public:
    HTMLPageGump() {
        name = "html page gump";
        CGumpManager::htmlPageGump = this;
    }
    ~HTMLPageGump() override {
        if (CGumpManager::htmlPageGump == this) CGumpManager::htmlPageGump = nullptr;
    }
    void SetPage(const uint16_t* text) {
        page.clear();
        if (text)
            for (; *text; ++text) page.push_back(static_cast<char16_t>(*text));
        ++pagesSet;
    }
    std::u16string page;
    int pagesSet = 0;
};
