#pragma once

// The word lists of the character-name check (null-terminated tables of 8-bit words). A name
// is refused when one of these words stands in it as a whole word.
extern const char* const kNameTitleWords[];      // titles and profession words, a few proper names
extern const char* const kNameReservedWords[];   // the company's words and status words
extern const char* const kNameOffensiveWordsA[];
extern const char* const kNameOffensiveWordsB[];
// Names may not begin with these (the staff and noble titles).
extern const char* const kNameRefusedPrefixes[];
