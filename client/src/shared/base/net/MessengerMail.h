#pragma once
#include <cstdint>

// Sends a mail through the messenger link at once (no window); least form until the link is
// built: it remembers the last mail's subject and counts the calls.
void SendMessengerMail(const uint16_t* address, const uint16_t* name, const uint16_t* subject, const uint16_t* body,
                       const char* title, const uint16_t* sender);
extern int messengerMailsSent;
