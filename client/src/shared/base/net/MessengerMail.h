#pragma once
#include <cstdint>
#include <string>

// A mail through the messenger link. With any of the three window flags set it opens a
// SendMessageGump over the message list window with the fields; otherwise it builds the mail
// text (To, From, Subject headers and the body) and queues it as messenger command 7. The sender
// id is the given one, else the messenger id; the sender name is the account name when
// accountAsSender is set, else "<character> of <shard>".
void SendMessengerMail(int openWindow, const uint16_t* address, const uint16_t* name, int accountAsSender,
                       int fixedName, const uint16_t* subject, int fixedSubject, const uint16_t* body,
                       const char* title, const uint16_t* senderId);
// A mail composed and sent at once (no window), the sender id given.
void SendMessengerMail(const uint16_t* address, const uint16_t* name, const uint16_t* subject, const uint16_t* body,
                       const char* title, const uint16_t* sender);
// The mails built (tests read it).
extern int messengerMailsSent;
// The sender's name in a mail: the account name, or "<character> of <shard>" ("Nowhere"
// without a shard name).
std::u16string MailSenderLine(bool account);
// The whole mail text: To, From (the sender id, else the messenger id, at the mail domain) and
// Subject headers, a blank line, the body.
std::u16string MailText(const std::u16string& toAddress, const std::u16string& toName,
                        const std::u16string& description, const std::u16string& senderId,
                        const std::u16string& sender, const std::u16string& subject, const std::u16string& body);
