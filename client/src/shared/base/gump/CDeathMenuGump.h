#pragma once
#include "gump/CGump.h"

// The death menu: 280 x 100 pixels centred in the gameplay window on gump art 5100 (least
// form: its place and size; the "Play As Ghost" and "Resurrect With Penalties" buttons come
// with the gump framework). The caller makes it the modal gump and links it in.
class CDeathMenuGump : public CGump {
public:
    CDeathMenuGump();
};
