#pragma once
#include <cstdint>

#include "comms/HTMLGump.h"

// The web page window (one at a time, CGumpManager::htmlPageGump): one HTML box showing the
// page the messenger program sends; button 5 walks back through the visited-link history.
class HTMLPageGump : public HTMLGump {
public:
    HTMLPageGump(int x, int y, int width, int height);
    ~HTMLPageGump() override;

    // The messenger's page: into the box, its title on the window.
    void SetPage(const uint16_t* text);
    void HandleButtonPress(int id) override;
    void UpdateFrameButtons() override;
};

// The address of the default start page (setting "Messenger/StartPage").
const char* WebStartPage();
