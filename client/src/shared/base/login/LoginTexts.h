#pragma once
#include <string>

class LanguageSection;

// The login screens' language sections in the user's language (English when the user's has
// none): null when the section cannot be read.
LanguageSection* LoginSection(const char* name);
// String n of a section as 8-bit text (units past 255 become '?'); "" when it has none.
std::string SectionString(const LanguageSection* section, int n);
