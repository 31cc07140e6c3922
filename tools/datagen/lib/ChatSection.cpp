/*
 * Builds a table of 105 strings in which the index is the entry number, so a text is known by its
 * position alone. Each slot from 0 to 104 is assigned by its explicit number, which keeps the
 * blocks of labels, dialog texts, messages, command words and prompts where a reader expects them.
 * Inserting a text in the middle would renumber what follows it. The vector is made anew on each
 * call.
 */
#include "ChatSection.h"

namespace datagen {

std::vector<std::string> ChatSectionTexts() {
    // Sized up front because the assignments index straight into it: operator[] neither grows the
    // vector nor checks the range, so an entry 105 needs a larger count here first.
    std::vector<std::string> t(105);
    // Menus and headers.
    t[0] = "New conference...";
    t[1] = "Conferences";
    t[2] = "Commands";
    // The command menu's labels (3-14; 8 and 13 are not in the menu).
    t[3] = "Private message";
    t[4] = "Ignore a user";
    t[5] = "Stop ignoring";
    t[6] = "Make operator";
    t[7] = "Give voice";
    t[8] = "Leave conference";
    t[9] = "Take voice";
    t[10] = "Kick a user";
    t[11] = "Rename conference";
    t[12] = "Set password";
    t[13] = "Who is here";
    t[14] = "List the users";
    t[15] = "Chat";
    // Dialogs.
    t[16] = "Choose the name others see in chat.";
    t[17] = "Chat name:";
    t[18] = "Join or create a conference.";
    t[19] = "Conference:";
    t[20] = "Password:";
    // Messages 1-41 (entry = number + 20).
    t[21] = "You are already in %1.";
    t[22] = "%1 has joined the conference.";
    t[23] = "%1 has left the conference.";
    t[24] = "There is no conference called %1.";
    t[25] = "That is not the password of %1.";
    t[26] = "%1 is ignoring you.";
    t[27] = "You are now ignoring %1.";
    t[28] = "You are no longer ignoring %1.";
    t[29] = "%1 is now an operator.";
    t[30] = "%1 has been given a voice.";
    t[31] = "%1 can no longer speak here.";
    t[32] = "%1 has been sent out of the conference.";
    t[33] = "The conference is now called %1.";
    t[34] = "The conference password has been changed.";
    // The placeholders are numbered, so a text may use them in either order; here the second
    // parameter comes first.
    t[35] = "Here (%2): %1.";
    t[36] = "%1 is %2.";
    t[37] = "You have no voice in this conference.";
    t[38] = "There is nobody called %1 here.";
    t[39] = "Only an operator can do that.";
    t[40] = "The conference %1 has been made.";
    t[41] = "Private messages are on.";
    t[42] = "Private messages are off.";
    t[43] = "%1 may not come back.";
    t[44] = "Your chat name is %1.";
    t[45] = "That name is taken.";
    t[46] = "That name cannot be used.";
    t[47] = "%1 is away: %2";
    t[48] = "That cannot be done here.";
    t[49] = "Emotes are now off.";
    t[50] = "The topic is now: %1";
    t[51] = "%1 plays %2.";
    t[52] = "Nobody answers.";
    t[53] = "You are away.";
    t[54] = "You are back.";
    t[55] = "Chat is closing.";
    t[56] = "There is no command %1.";
    t[57] = "%1: %2";
    t[58] = "* %1 %2";
    t[59] = "%1 whispers: %2";
    t[60] = "You may speak again.";
    t[61] = "%1 may speak again.";
    // Entries 62 to 64 fill the gap between the last message (41 + 20 = 61) and the first command
    // word at 65.
    t[62] = "Chat";
    t[63] = "Chat";
    t[64] = "Chat";
    // Command words (65-93).
    t[65] = "/join ";
    // The last character is part of the entry although it is not compared. Without the blank, the
    // "n" of "/join" would be the one left out and "/joi" would be enough to match.
    t[66] = "/conf ";
    t[67] = "/leave ";
    t[68] = "/msg ";
    t[69] = "/me ";
    t[70] = "/away ";
    t[71] = "/ignore ";
    t[72] = "/mute ";
    t[73] = "/kick ";
    t[74] = "/ban ";
    t[75] = "/rename ";
    t[76] = "/password ";
    t[77] = "/topic ";
    t[78] = "/private ";
    t[79] = "/public ";
    t[80] = "/voice ";
    t[81] = "/back ";
    t[82] = "/emotes ";
    t[83] = "/op ";
    t[84] = "/unignore ";
    t[85] = "/users$";
    t[86] = "/whois ";
    t[87] = "/name ";
    t[88] = "/info ";
    t[89] = "/quit ";
    t[90] = "/help ";
    t[91] = "Users";
    t[92] = "/exit ";
    t[93] = "/bye ";
    // The conversation's first line and the line on joining.
    t[94] = "Welcome to chat. Pick a conference from the menu above.";
    t[95] = "You are in %1.";
    // Prompts of the commands that take an argument, in menu order.
    t[96] = "Send a private message to whom?";
    // Labels 3-7 have their prompts 93 entries further on (3 to 96, 7 to 100). Label 8 takes no
    // argument and has none, so labels 9-12 are 92 away (9 to 101, 12 to 104).
    t[97] = "Ignore whom?";
    t[98] = "Stop ignoring whom?";
    t[99] = "Make whom an operator?";
    t[100] = "Give a voice to whom?";
    t[101] = "Take the voice of whom?";
    t[102] = "Send whom out?";
    t[103] = "Rename the conference to what?";
    t[104] = "Set the conference password to what?";
    return t;
}

} // namespace datagen
