#pragma once
#include <string>
#include <vector>

namespace datagen {

// The "chat" language section of the synthetic install, entry by entry (index = entry number):
// menu labels, dialog prompts, the messages by number (entry = number + 20) with their "%1" and
// "%2" parameters, the command words (65 to 93, each ending in the character the client does
// not compare: a blank, or "$" for a command that runs at once) and the conversation's first
// lines.
std::vector<std::string> ChatSectionTexts();

} // namespace datagen
