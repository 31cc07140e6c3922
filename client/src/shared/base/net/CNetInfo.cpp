/*
 * Ties the socket library to one object's lifetime: a failed start is reported but not thrown, and
 * cleanup runs only after a successful start.
 */
#include "net/CNetInfo.h"

#include "core/NVReport.h"
#include "platform/InstanceSlots.h"
#include "platform/Sockets.h"

CNetInfo::CNetInfo() {
    started = nvplatform::sockets().startup();
    if (!started) {
        NVReport::error("CNetInfo::CNetInfo: the socket library did not start.\n");
        nvplatform::ShowMessageBox("\r\nCNetInfo::CNetInfo()  WSAStartup failed.", "SockLib Error", false);
    }
}

CNetInfo::~CNetInfo() {
    if (started) nvplatform::sockets().cleanup();
}
