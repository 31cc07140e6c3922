// Unicode speech shown: over a known speaker with the "name: " journal prefix, as a system
// line for an unknown one, nothing for the types that show nothing, and masked by the filter.
#include "comms/SpeechDisplay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "comms/LanguageTranslationServer.h"
#include "comms/TextManager.h"
#include "core/CApp.h"
#include "support/WorldFixture.h"

namespace {

class UnicodeSpeechDisplay : public nvtest::WorldFixture {
protected:
    void TearDown() override {
        CApp::numObsceneWords = 0;
        nvtest::WorldFixture::TearDown();
    }
    static void Show(uint32_t serial, int type, const std::u16string& text) {
        ShowUnicodeSpeech(serial, 400, type, 0x35, 3, "enu", "Mira", reinterpret_cast<const uint16_t*>(text.c_str()));
    }
};

TEST_F(UnicodeSpeechDisplay, SpeakerUnknownSpeakerAndSilentTypes) {
    using nvtest::kPlayerSerial;
    Show(kPlayerSerial, 0, u"hello");
    Show(0x7777, 0, u"from afar");
    for (int silent : {1, 5, 10, 0x1FF}) Show(kPlayerSerial, silent, u"unseen");
    Show(kPlayerSerial, 6, u"a lantern");
    EXPECT_EQ(TextManager::Texts(), (std::vector<std::string>{"Mira: hello", "from afar", "You see: a lantern"}));
}

TEST_F(UnicodeSpeechDisplay, FilterMasksTheShownTextKeepingItsLength) {
    CApp::obscenityFilter = 1;
    CApp::obsceneWords[0][0] = 'd', CApp::obsceneWords[0][1] = 'a', CApp::obsceneWords[0][2] = 'r',
    CApp::obsceneWords[0][3] = 'n', CApp::obsceneWords[0][4] = 0;
    CApp::numObsceneWords = 1;
    Show(0x7777, 0, u"oh DARN");
    // 'D' 68 % 7 = 5 '&', 'A' 65 % 7 = 2 '#', 'R' 82 % 7 = 5 '&', 'N' 78 % 7 = 1 '@'
    EXPECT_EQ(lastUnicodeSpeech.text, u"oh &#&@");
    ASSERT_FALSE(TextManager::journal.empty());
    EXPECT_EQ(TextManager::Texts().back(), "oh &#&@");
}

// Speech in another language goes to the translation link first; with no translation program
// running the request is refused and the speech is shown as it came, over its speaker.
TEST_F(UnicodeSpeechDisplay, ForeignSpeechIsOfferedForTranslationAndShownWhenRefused) {
    using nvtest::kPlayerSerial;
    std::memcpy(LanguageTranslationServer::userLanguageCode, "enu", 4);
    CApp::translationServerAutomatic = 1;
    const int asked = LanguageTranslationServer::requestsAsked;
    ShowUnicodeSpeech(kPlayerSerial, 400, 0, 0x35, 3, "deu", "Mira", reinterpret_cast<const uint16_t*>(u"hallo"));
    EXPECT_EQ(LanguageTranslationServer::requestsAsked, asked + 1);
    ShowUnicodeSpeech(kPlayerSerial, 400, 0, 0x35, 3, "ENG", "Mira", reinterpret_cast<const uint16_t*>(u"hello"));
    EXPECT_EQ(LanguageTranslationServer::requestsAsked, asked + 1) << "the user's own language (by two letters)";
    CApp::translationServerAutomatic = 0;
    ShowUnicodeSpeech(kPlayerSerial, 400, 0, 0x35, 3, "deu", "Mira", reinterpret_cast<const uint16_t*>(u"tschuess"));
    CApp::translationServerAutomatic = 1;
    EXPECT_EQ(LanguageTranslationServer::requestsAsked, asked + 1);
    EXPECT_EQ(TextManager::Texts(), (std::vector<std::string>{"Mira: hallo", "Mira: hello", "Mira: tschuess"}));
}
} // namespace
