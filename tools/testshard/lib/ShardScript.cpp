/*
 * Collects the installers of the packet groups and runs them in a fixed order on a single script.
 * The order carries meaning: a handler added with Chain runs after those already present for its
 * packet id, while On replaces whatever was there. An installer that uses On therefore has to come
 * before the ones that add to the same packet.
 */
#include "tools/testshard/lib/TestShard.h"

namespace testshard {

// Each group of packets installs its handlers from its own file; a new group adds one line here.
void InstallLoginScript(ShardScript& script);
void InstallGameScript(ShardScript& script);
void InstallWorldScript(ShardScript& script);
void InstallLoginFlowScript(ShardScript& script);
void InstallWalkScript(ShardScript& script);
void InstallSpeechScript(ShardScript& script);
void InstallPaperdollScript(ShardScript& script);
void InstallInteractScript(ShardScript& script);
void InstallMenuScript(ShardScript& script);
void InstallSkillScript(ShardScript& script);
void InstallContainerScript(ShardScript& script);
void InstallCombatScript(ShardScript& script);
void InstallTextWindowScript(ShardScript& script);
void InstallCourseMapScript(ShardScript& script);
void InstallSpellbookScript(ShardScript& script);
void InstallShopScript(ShardScript& script);
void InstallMessengerScript(ShardScript& script);
void InstallPopupHelpScript(ShardScript& script);
void InstallChatScript(ShardScript& script);
void InstallCreationScript(ShardScript& script);

void InstallDefaultScript(ShardScript& script) {
    InstallLoginScript(script);
    InstallGameScript(script);
    InstallWorldScript(script);
    InstallLoginFlowScript(script);
    InstallWalkScript(script);
    // Speech uses On for 0x03 and 0xAD, so the shop keywords would be lost if they were installed
    // before it.
    InstallSpeechScript(script);
    InstallPaperdollScript(script);
    InstallInteractScript(script);
    // Skills and the spellbook both chain on 0x12; each checks the type byte, so at most one of
    // the two acts on a packet.
    InstallSkillScript(script);
    InstallContainerScript(script);
    InstallCombatScript(script);
    InstallTextWindowScript(script);
    InstallCourseMapScript(script);
    InstallSpellbookScript(script);
    InstallShopScript(script);
    InstallMessengerScript(script);
    InstallPopupHelpScript(script);
    InstallChatScript(script);
    InstallCreationScript(script);
    // Last: the menu keywords chain after whatever else answers speech.
    InstallMenuScript(script);
}

} // namespace testshard
