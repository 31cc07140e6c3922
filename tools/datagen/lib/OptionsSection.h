#pragma once
#include <vector>

#include "LanguageWriter.h"

namespace datagen {

// The "options" section the options window is built from: the notice shown after a change of
// the screen size, then ten tabs ("##", "#TABk", title, description) with caption and
// descriptor pairs naming real options of every kind, ended by "#END". UTF-16.
SectionSpec OptionsSection();
// The tooltip sections "gt_0000" to "gt_5400" and "tooltips": entry k of a section is the text
// of tooltip id base + k (empty entries show no tooltip).
std::vector<SectionSpec> TooltipSections();

}  // namespace datagen
