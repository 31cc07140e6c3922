#include "net/MessengerMail.h"

int messengerMailsSent = 0;

void SendMessengerMail(const uint16_t*, const uint16_t*, const uint16_t*, const uint16_t*, const char*,
                       const uint16_t*) {
    ++messengerMailsSent;
}
