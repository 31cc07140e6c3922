/*
 * Guards one socket handle: -1 means closed, so closing twice does nothing and the mode setters
 * just return false.
 */
#include "net/CSocket.h"

#include "core/NVReport.h"
#include "platform/Sockets.h"

CSocket::CSocket() {
    NVReport::message("CSocket::CSocket() begin.\n");
}

CSocket::~CSocket() {
    Close();
}

void CSocket::Close() {
    if (handle != -1) {
        nvplatform::sockets().close(handle);
        handle = -1;
    }
}

void CSocket::CloseAfterSending() {
    if (handle == -1) return;
    nvplatform::sockets().closeAfterSending(handle, 1000);
    // The socket layer finishes the close; forgetting the handle keeps the destructor from closing
    // it again.
    handle = -1;
}

bool CSocket::SetNonBlocking() {
    return handle != -1 && nvplatform::sockets().setNonBlocking(handle, true);
}

bool CSocket::SetBlocking() {
    return handle != -1 && nvplatform::sockets().setNonBlocking(handle, false);
}
