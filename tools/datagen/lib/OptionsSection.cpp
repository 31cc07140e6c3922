/*
 * Supplies the text of the options window and of the tooltips as language sections. The options
 * text is one flat list: a fixed table of tabs is unrolled in order into markers, titles and
 * caption and descriptor pairs, so what a string means depends on its place. Tooltip text is
 * addressed by index instead, with the gaps left empty. Both routes end in the same helper, which
 * converts the strings and records the section's character size.
 */
#include "OptionsSection.h"

#include <map>
#include <string>
#include <utility>

namespace datagen {
namespace {

// Both pointers must be non-null, because they are turned into std::string later. An empty caption
// is allowed and becomes a single space.
struct Item {
    const char* caption;
    // The word after # gives the kind of control, brackets hold a range or the choices, and the
    // option's name follows %. "#SLIDER[0-255]%SoundVol" is a slider from 0 to 255 for SoundVol.
    // #DUMMY names no option. A trailing $ stands on the entries whose caption says "after a
    // restart".
    const char* descriptor;
};
// A tab carries no number of its own; its place in the table supplies it.
struct Tab {
    const char* title;
    const char* description;
    std::vector<Item> items;
};

// The table is built on the first call and kept, so references into it stay valid. Its order
// matches the labels on the tab pictures in the options window art, from General at 0 to Filters
// at 9. Moving a tab here renumbers it and parts it from its picture.
const std::vector<Tab>& Tabs() {
    static const std::vector<Tab> tabs = {
        {"General", "How your character moves and how windows open.",
         {{"Walk around obstacles when clicking far away", "#CHECKBOX%AllowPathfind"},
          {"Hold Tab to stay in war mode", "#CHECKBOX%HoldTabForCombat"},
          {"Open new windows offset from each other", "#CHECKBOX%OffsetGumps"},
          {"Arrange minimized windows automatically", "#CHECKBOX%AutoArrangeMinimized"},
          {"Show the names of arriving characters", "#CHECKBOX%ShowIncomingNames"},
          {"Report changes of your statistics", "#CHECKBOX%StatReport"},
          {"Smallest skill change reported (tenths)", "#SLIDER[1-9]%SkillReportDiff"}}},
        {"Sound", "Sound effects and music.",
         {{"Play sound effects", "#CHECKBOX%Sound"},
          {"Sound effect volume", "#SLIDER[0-255]%SoundVol"},
          {"Play music", "#CHECKBOX%Music"},
          {"Music volume", "#SLIDER[0-255]%MusicVol"},
          {"Play footstep sounds", "#CHECKBOX%Footsteps"},
          {"Use 8-bit sound (after a restart)", "#CHECKBOX%Sound8Bit$"},
          {"Swap the left and right speakers (after a restart)", "#CHECKBOX%ReverseSpeakers$"}}},
        {"Chat", "Colours and font of the chat window.",
         {{"Chat text", "#COLOR%ChatColorText"},
          {"Names in chat", "#COLOR%ChatColorName"},
          {"Your own text", "#COLOR%ChatColorSelfText"},
          {"System messages", "#COLOR%ChatColorSystemMessage"},
          {"Chat font", "#UNIFONT%ChatFontNumber"}}},
        {"Display", "Screen size and drawing. Size changes wait for a restart.",
         {{"Play in full screen", "#CHECKBOX%FullScreen"},
          {"Game window size", "#RADIO[640x480|800x600]%GamePlayWindowSize"},
          {"Use 5-6-5 colour (after a restart)", "#CHECKBOX%Use565$"},
          {"See-through circle around your character", "#CHECKBOX%UseCircleTrans"},
          {"Circle radius", "#SLIDER[40-200]%CircleTransRadius"},
          {"Coloured lighting", "#CHECKBOX%ColoredLighting"},
          {"Shaded fonts", "#CHECKBOX%ShadedFonts"},
          {"Skip frames when the game falls behind", "#CHECKBOX%FrameSkipping"}}},
        {"Macros", "Keys that run lists of actions.",
         {{"Key", "#DUMMY"},
          {"", "#DUMMY"},
          {"Shift", "#DUMMY"},
          {"Alt", "#DUMMY"},
          {"Ctrl", "#DUMMY"},
          {"Actions", "#DUMMY"}}},
        {"Help", "Tooltips and popup help.",
         {{"Show tooltips", "#CHECKBOX%UseToolTips"},
          {"Tooltip delay (ms)", "#SLIDER[100-3000]%ToolTipPreDelay"},
          {"Tooltip font", "#UNIFONT%ToolTipFont"},
          {"Tooltip text colour", "#COLOR%ToolTipTextColor"},
          {"Show popup help", "#CHECKBOX%PopupHelpEnabled"},
          {"Popup help delay (ms)", "#SLIDER[100-3000]%PopupHelpPreDelay"},
          {"Popup help opens where you last put it", "#CHECKBOX%PopupHelpSticky"},
          {"Keep popup help until it is closed", "#CHECKBOX%PopupHelpPersistant"},
          {"Popup help font", "#UNIFONT%PopupHelpTextFont"},
          {"Popup help text colour", "#COLOR%PopupHelpTextColor"}}},
        {"Speech", "How speech looks over heads and in the journal.",
         {{"Your speech colour", "#HUE%%SpeechHue"},
          {"Your emote colour", "#HUE%%EmoteHue"},
          {"Speech font", "#UNIFONT%BarkFontNumber"},
          {"Scale how long speech stays by its length", "#CHECKBOX%ScaleBarkTimes"},
          {"How long speech stays (percent)", "#SLIDER[50-300]%BarkTimeModifier"},
          {"Unicode speech (after a restart)", "#CHECKBOX%UnicodeSpeech$"},
          {"Save the journal", "#CHECKBOX%SaveJournal"},
          {"Save the journal as Unicode", "#CHECKBOX%JournalSaveUnicode"}}},
        {"Notoriety", "The colours that show who is who.",
         {{"Innocent", "#HUE%HighlightColorInnocent"},
          {"Friend", "#HUE%HighlightColorFriend"},
          {"Attackable", "#HUE%HighlightColorCanAttack"},
          {"Criminal", "#HUE%HighlightColorCriminal"},
          {"Enemy", "#HUE%HighlightColorEnemy"},
          {"Murderer", "#HUE%HighlightColorMurderer"},
          {"Ask the server about characters you click", "#CHECKBOX%NotorietyQuery"}}},
        {"Misc", "Start-up and the programs beside the game.",
         {{"Show the introduction movie", "#CHECKBOX%ShowIntroAnim"},
          {"Order the cache at start-up", "#CHECKBOX%OrderCacheOnStartup"},
          {"Move the pointer on its own thread (after a restart)", "#CHECKBOX%MouseThread$"},
          {"Start the messenger (after a restart)", "#CHECKBOX%EnableMessenger$"},
          {"Play as a ghost when dead", "#CHECKBOX%AssumePlayAsGhost"},
          {"Translate speech", "#CHECKBOX%TranslationServer"}}},
        {"Filters", "Ignored players and words you do not want to see.",
         {{"Filter obscene words", "#DUMMY"},
          {"Ignored players", "#DUMMY"},
          {"Protect the filters with a password", "#DUMMY"},
          {"Set the password", "#DUMMY"}}},
    };
    return tabs;
}

// Keeps the order and count of the texts, so index k going in is index k in the section. The
// character size is only recorded here: the strings go through U16 whichever size is given.
SectionSpec Section(const std::string& name, const std::vector<std::string>& texts, int characterSize) {
    SectionSpec s;
    s.sectionName = name;
    s.characterSize = characterSize;
    for (const std::string& t : texts) s.strings.push_back(U16(t));
    return s;
}

// A section whose entries stand at the given indices (the others empty).
SectionSpec Sparse(const std::string& name, const std::map<int, std::string>& entries) {
    // Map keys come in ascending order, so the list only grows and ends one past the largest
    // index. {{1, "Your mail"}} gives two strings, the first of them empty.
    std::vector<std::string> texts;
    for (const auto& [index, text] : entries) {
        // Growing fills the skipped places with empty strings, which must stay empty so that those
        // ids show no tooltip. An index must not be negative: it would pass this test and then
        // reach far outside the list.
        if (int(texts.size()) <= index) texts.resize(size_t(index) + 1);
        texts[size_t(index)] = text;
    }
    return Section(name, texts, 1);
}

}  // namespace

// The notice takes index 0, so the first tab has "##" at 1, "#TAB0" at 2, its title at 3, its
// description at 4 and its first caption at 5. General's seven items take fourteen strings, which
// puts the next "##" at 19.
SectionSpec OptionsSection() {
    std::vector<std::string> texts = {"The new screen size is used the next time the game starts."};
    for (size_t k = 0; k < Tabs().size(); ++k) {
        const Tab& t = Tabs()[k];
        // No item count is written, so this marker is also what shows that the previous tab's
        // pairs are over.
        texts.push_back("##");
        texts.push_back("#TAB" + std::to_string(k));
        texts.push_back(t.title);
        texts.push_back(t.description);
        // Caption and descriptor go in together, since one string too few would shift every later
        // pair.
        for (const Item& i : t.items) {
            texts.push_back(i.caption);
            texts.push_back(i.descriptor);
        }
    }
    texts.push_back("#END");
    // An empty string reads as a missing one, which would end the list: a label place left
    // blank holds a single space.
    for (std::string& t : texts)
        if (t.empty()) t = " ";
    // The blanks had to be filled before this call converts the strings. In the present table the
    // only one is the second caption of Macros.
    return Section("options", texts, 2);
}

// The digits in a "gt_" name are the base: entry 60 of "gt_2400" is id 2460, which is also the art
// id of the macro page's New button. When such an art id changes, the index here has to follow.
std::vector<SectionSpec> TooltipSections() {
    std::vector<SectionSpec> out;
    // Tab texts come in pairs because each tab has two pictures with ids of their own, shown and
    // normal: 217 and 218 are both General. 239, 243, 246 and 249 are the normal faces of Apply,
    // Cancel, Default and Okay. With 249 as the largest index, the section holds 250 strings.
    out.push_back(Sparse("gt_0000", {{0, "Help"},
                                     {217, "General settings"}, {218, "General settings"},
                                     {219, "Sound and music"}, {220, "Sound and music"},
                                     {221, "Chat colours and font"}, {222, "Chat colours and font"},
                                     {223, "Screen and drawing"}, {224, "Screen and drawing"},
                                     {225, "Tooltips and popup help"}, {226, "Tooltips and popup help"},
                                     {227, "Speech and journal"}, {228, "Speech and journal"},
                                     {229, "Notoriety colours"}, {230, "Notoriety colours"},
                                     {231, "Start-up and programs"}, {232, "Start-up and programs"},
                                     {234, "Ignore list and word filter"}, {235, "Ignore list and word filter"},
                                     {236, "Edit your macros"}, {237, "Edit your macros"},
                                     {239, "Use the changes now"}, {243, "Close without using the changes"},
                                     {246, "Put this tab back to its defaults"}, {249, "Use the changes and close"}}));
    out.push_back(Sparse("gt_1010", {{43, "Remember the password on this computer"}}));
    out.push_back(Sparse("gt_2000", {{6, "Change the game's options and macros"},
                                     {9, "Leave the game"},
                                     {12, "Open the journal"},
                                     {15, "Open the skills window"},
                                     {18, "Open chat"},
                                     {21, "Switch to war mode"},
                                     {24, "Switch to peace mode"},
                                     {27, "Open the status window"},
                                     {31, "Ask for help"}}));
    out.push_back(Sparse("gt_2310", {{0, "Click a colour; the slider picks its shade"}, {3, "Take this colour"}}));
    // 43 falls on the field box with art id 2443. The button entries step by three because each
    // button has three faces in a row, and the text is given for the normal one.
    out.push_back(Sparse("gt_2400", {{43, "Press the key for this macro"},
                                     {60, "Make a new macro"},
                                     {63, "Delete this macro"},
                                     {66, "The previous macro"},
                                     {69, "The next macro"}}));
    out.push_back(Sparse("gt_4000", {{1, "Your mail"}}));
    out.push_back(Sparse("gt_5000", {{0, "Client configuration"}}));
    out.push_back(Sparse("gt_5400", {{11, "A message on the board"}}));
    out.push_back(Sparse("tooltips", {{9, "Your account name"},
                                      {10, "Your account password"},
                                      {22, "Play this character"},
                                      {23, "An empty character slot"}}));
    return out;
}

}  // namespace datagen
