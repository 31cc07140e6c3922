/*
 * Fetches the double-click time here, keeping the platform include out of the header.
 */
#include "gump/ClickSequence.h"

#include "platform/Platform.h"

uint32_t ClickSequence::SystemDoubleClickTime() { return nvplatform::DoubleClickTime(); }
