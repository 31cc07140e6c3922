#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gump/CGump.h"

// The server's item menu: item pictures in their hues with names (least form: what it shows).
class CObjPickerGump : public CGump {
public:
    CObjPickerGump(int gx, int gy, const char* titleText, uint32_t serialValue, uint16_t menu, int count,
                   const uint16_t* graphicList, const uint16_t* hueList, const char* const* nameList)
        : title(titleText ? titleText : ""), serial(serialValue), menuId(menu) {
        x = gx;
        y = gy;
        name = "object picker gump";
        for (int i = 0; i < count; ++i) {
            graphics.push_back(graphicList[i]);
            hues.push_back(hueList[i]);
            names.emplace_back(nameList[i] ? nameList[i] : "");
        }
    }
    std::string title;
    uint32_t serial = 0;
    uint16_t menuId = 0;
    std::vector<uint16_t> graphics, hues;
    std::vector<std::string> names;
};

// The server's text menu (least form): the answer ids are the entries' graphics.
class CStringPickerGump : public CGump {
public:
    CStringPickerGump(const char* titleText, uint32_t serialValue, uint16_t menu, int count,
                      const uint16_t* answerIds, const char* const* nameList)
        : title(titleText ? titleText : ""), serial(serialValue), menuId(menu) {
        name = "string picker gump";
        for (int i = 0; i < count; ++i) {
            ids.push_back(answerIds[i]);
            names.emplace_back(nameList[i] ? nameList[i] : "");
        }
    }
    std::string title;
    uint32_t serial = 0;
    uint16_t menuId = 0;
    std::vector<uint16_t> ids;
    std::vector<std::string> names;
};
