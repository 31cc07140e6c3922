#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "net/PacketBuffer.h"

class CDrawItem;
struct HWProfile;

// Packet ids the client sends (names as the protocol uses them).
enum : uint8_t {
    PKT_CREATE_CHARACTER = 0x00,
    PKT_DISCONNECT_NOTICE = 0x01,
    PKT_WALK_REQUEST = 0x02,
    PKT_ASCII_SPEECH = 0x03,
    PKT_ATTACK_REQUEST = 0x05,
    PKT_DOUBLE_CLICK = 0x06,
    PKT_PICK_UP_ITEM = 0x07,
    PKT_DROP_ITEM = 0x08,
    PKT_SINGLE_CLICK = 0x09,
    PKT_TEXT_COMMAND = 0x12,
    PKT_WEAR_ITEM = 0x13,
    PKT_MOVE_ACK = 0x22,
    PKT_RESURRECTION = 0x2C,
    PKT_STATUS_REQUEST = 0x34,
    PKT_SKILLS = 0x3A,
    PKT_BUY_ITEMS = 0x3B,
    PKT_MAP_PLOT = 0x56,
    PKT_LOGIN_CHARACTER = 0x5D,
    PKT_BOOK_PAGES = 0x66,
    PKT_TARGET = 0x6C,
    PKT_SECURE_TRADE = 0x6F,
    PKT_BULLETIN_BOARD = 0x71,
    PKT_WAR_MODE = 0x72,
    PKT_PING = 0x73,
    PKT_RENAME = 0x75,
    PKT_MENU_RESPONSE = 0x7D,
    PKT_ACCOUNT_LOGIN = 0x80,
    PKT_DELETE_CHARACTER = 0x83,
    PKT_GAME_SERVER_LOGIN = 0x91,
    PKT_BOOK_HEADER = 0x93,
    PKT_HUE_PICKER = 0x95,
    PKT_NAME_QUERY = 0x98,
    PKT_ASCII_PROMPT = 0x9A,
    PKT_HELP_REQUEST = 0x9B,
    PKT_SELL_ITEMS = 0x9F,
    PKT_SELECT_SERVER = 0xA0,
    PKT_HARDWARE_PROFILE = 0xA4,
    PKT_TIP_REQUEST = 0xA7,
    PKT_STRING_QUERY_RESPONSE = 0xAC,
    PKT_POPUP_HELP_REQUEST = 0xB6,
    PKT_MESSENGER_ID = 0xBB,
    PKT_CLIENT_VERSION = 0xBD,
    PKT_VERSION_CHECK = 0xBE,
    PKT_UNICODE_PROMPT = 0xC2,
    PKT_UNICODE_SPEECH = 0xAD,
};

// The direction from (x1, y1) to (x2, y2) in 256ths of a turn, 0 up the screen, clockwise.
int32_t AngleBetweenPoints(int x1, int y1, int x2, int y2);
// 1 while a container-contents packet is applied (the container window skips its per-item
// repaint meanwhile).
extern int32_t containerContentsLoading;

// The marker that opens the character-creation, character-login and status-request packets.
constexpr uint32_t kPacketMarker = 0xEDEDEDEDu;

// One entry of a vendor buy list (0x3B) and of a sell list (0x9F).
struct BuyListEntry {
    uint8_t layer;
    uint32_t serial;
    uint16_t amount;
};
struct SellListEntry {
    uint32_t serial;
    uint16_t amount;
};

// The character creation choices as the creation packet carries them.
struct CharacterCreation {
    uint8_t female = 0;
    uint8_t stats[3] = {0, 0, 0};
    uint8_t skillIds[3] = {0, 0, 0};
    uint8_t skillValues[3] = {0, 0, 0};
    uint16_t skinHue = 0;
    uint16_t hairStyle = 0;
    uint16_t hairHue = 0;
    uint16_t facialHairStyle = 0;  // sent as 0 for a female character
    uint16_t facialHairHue = 0;
    uint8_t serverIndex = 0;
    uint8_t cityIndex = 0;
    uint16_t garmentHues[2] = {0, 0};  // in the order the creation windows store them
};

// Builds every packet the client sends and (in later parts) handles the ones it receives.
//
// A builder writes the whole packet into the caller's buffer (at least the table length for a
// fixed id, PacketBuffer::kMaxPacket for a variable one) and returns; the caller then queues it
// with PacketManager::Send (or CClientSock::SendPacket on pClientSock). Texts of fixed width are
// zero-filled after their end; texts of variable length are cut so that no packet exceeds
// PacketBuffer::kMaxPacket.
class PacketManager {
public:
    static void startup();

    // Queues a built packet on pClientSock. The send hook, when set, gets the packet as it
    // would go on the wire instead (length field in network order) and nothing is queued.
    using SendHook = std::function<void(const uint8_t* packet, size_t length)>;
    static void setSendHook(SendHook hook);
    static bool Send(uint8_t* packet);

    // ---- login and character selection
    static void BuildAccountLogin(uint8_t* packet, const char* account, const char* password,
                                  uint8_t loginKey);
    // index: the position of the chosen entry in the server list (not the shard's id).
    static void BuildSelectServer(uint8_t* packet, uint16_t index);
    static void BuildHardwareProfile(uint8_t* packet, const HWProfile& profile);
    static void BuildGameServerLogin(uint8_t* packet, uint32_t key, const char* account,
                                     const char* password);
    // languageCode: the user's language code (its first 3 letters are sent).
    static void BuildLoginCharacter(uint8_t* packet, const char* name, uint32_t slot,
                                    const char* languageCode, uint32_t ownAddress);
    static void BuildCreateCharacter(uint8_t* packet, const CharacterCreation& choices,
                                     const char* name, const char* password, uint32_t slot,
                                     const char* languageCode, uint32_t ownAddress);
    static void BuildDeleteCharacter(uint8_t* packet, const char* password, uint32_t slot,
                                     uint32_t ownAddress);
    static void BuildDisconnectNotice(uint8_t* packet);
    static void BuildTipRequest(uint8_t* packet, uint16_t tip, uint8_t next);
    static void BuildBusinessCard(uint8_t* packet, uint32_t id);
    static void BuildClientVersion(uint8_t* packet, const char* version);
    // value: the u32 of the server's 0xBE as GetInt32 read it; it goes back in the same order.
    static void BuildVersionCheck(uint8_t* packet, uint32_t value, const char* version);

    // ---- movement and world actions
    static void BuildWalkRequest(uint8_t* packet, uint8_t direction, uint8_t sequence,
                                 uint32_t walkKey);
    static void BuildResyncRequest(uint8_t* packet);
    static void BuildDoubleClick(uint8_t* packet, uint32_t serial);
    static void BuildSingleClick(uint8_t* packet, uint32_t serial);
    static void BuildAttackRequest(uint8_t* packet, uint32_t serial);
    static void BuildPickUpItem(uint8_t* packet, uint32_t serial, uint16_t amount);
    static void BuildDropItem(uint8_t* packet, uint32_t serial, uint16_t x, uint16_t y, uint8_t z,
                              uint32_t container);
    static void BuildWearItem(uint8_t* packet, uint32_t item, uint8_t layer, uint32_t mobile);
    static void BuildStatusRequest(uint8_t* packet, uint8_t type, uint32_t serial);
    // b2, b3, b4: bytes 2 to 4 of the packet as they go out (those of the last war-mode packet
    // received, in the same positions; 4, 0, 0 before one has arrived).
    static void BuildWarMode(uint8_t* packet, uint8_t war, uint8_t b2, uint8_t b3, uint8_t b4);
    static void BuildResurrectionChoice(uint8_t* packet, uint8_t choice);
    static void BuildPing(uint8_t* packet, uint8_t sequence);
    static void BuildAsciiSpeech(uint8_t* packet, uint8_t mode, uint16_t hue, uint16_t font,
                                 const char* text);
    // The same with the play state's hue and font: the emote ones for mode 2, else the speech ones.
    static void BuildAsciiSpeech(uint8_t* packet, uint8_t mode, const char* text);
    // Typed speech in UTF-16: count units written big-endian and then the terminator, cut so the
    // packet stays within its buffer; the language code's 4 bytes as stored.
    static void BuildUnicodeSpeech(uint8_t* packet, uint8_t mode, uint16_t hue, uint16_t font,
                                   const uint8_t languageCode[4], const uint16_t* text, size_t count);
    static void BuildTextCommand(uint8_t* packet, uint8_t type, const char* text);
    static void BuildTargetResponse(uint8_t* packet, uint8_t type, uint32_t cursorId,
                                    uint8_t flag, uint32_t serial, uint16_t x, uint16_t y,
                                    uint16_t z, uint16_t graphic);
    static void BuildHelpRequest(uint8_t* packet, const char* text);
    static void BuildPopupHelpRequest(uint8_t* packet, uint32_t serial, const char* languageCode);

    // The answers to a target request (the first is installed as CApp::targetCallback).
    static void SendTargetForObject(CDrawItem* object);
    static void SendTargetCancel();

    // ---- objects and windows
    static void BuildRename(uint8_t* packet, uint32_t serial, const char* name);
    static void BuildNameQuery(uint8_t* packet, uint32_t serial);
    static void BuildBuyItems(uint8_t* packet, uint32_t vendor, uint8_t flag,
                              const BuyListEntry* entries, size_t count);
    static void BuildSellItems(uint8_t* packet, uint32_t vendor, const SellListEntry* entries,
                               size_t count);
    static void BuildTradeAction(uint8_t* packet, uint8_t action, uint32_t container,
                                 uint32_t checkState);
    static void BuildBulletinRequest(uint8_t* packet, uint8_t subcommand, uint32_t board,
                                     uint32_t message);
    static void BuildBulletinPost(uint8_t* packet, uint32_t board, uint32_t replyTo,
                                  const char* subject, const char* const* lines, size_t count);
    static void BuildBookHeader(uint8_t* packet, uint32_t serial, const char* title,
                                const char* author);
    static void BuildBookPageRequest(uint8_t* packet, uint32_t serial, uint16_t page);
    static void BuildBookPage(uint8_t* packet, uint32_t serial, uint16_t page,
                              const char* const* lines, size_t count);
    static void BuildMapPlot(uint8_t* packet, uint32_t serial, uint8_t command, uint8_t index,
                             uint16_t x, uint16_t y);
    static void BuildMenuResponse(uint8_t* packet, uint32_t serial, uint16_t menuId,
                                  uint16_t index, uint16_t graphic, uint16_t hue);
    static void BuildHuePickerResponse(uint8_t* packet, uint32_t serial, uint16_t word,
                                       uint16_t hue);
    static void BuildPromptResponse(uint8_t* packet, uint32_t serial, uint32_t promptId,
                                    uint32_t type, const char* text);
    // languageCode: the 4 bytes of the user's language code as stored; text: count UTF-16 units.
    static void BuildUnicodePromptResponse(uint8_t* packet, uint32_t serial, uint32_t promptId,
                                           uint32_t type, const uint8_t languageCode[4],
                                           const uint16_t* text, size_t count);
    static void BuildStringQueryResponse(uint8_t* packet, uint32_t serial, uint16_t parentId,
                                         uint8_t ok, const char* text);
    static void BuildSkillLock(uint8_t* packet, uint16_t skill, uint8_t state);

    // ---- world packets received (net/PacketManagerRecvWorld*.cpp). Each takes the whole
    // packet and its length, reads nothing past it and drops a packet too short for its fields.
    static void RegisterWorldHandlers();
    static void HandleStatusInfo(uint8_t* packet, int length);
    static void HandleFollow(uint8_t* packet, int length);
    static void HandleWorldItem(uint8_t* packet, int length);
    static void HandleLoginConfirm(uint8_t* packet, int length);
    static void HandleAsciiMessage(uint8_t* packet, int length);
    static void HandleDeleteObject(uint8_t* packet, int length);
    static void HandlePlayerUpdate(uint8_t* packet, int length);
    static void HandleMoveReject(uint8_t* packet, int length);
    static void HandleMoveAck(uint8_t* packet, int length);
    static void HandleDragAnimation(uint8_t* packet, int length);
    static void HandleOpenContainer(uint8_t* packet, int length);
    static void HandleContainerAddItem(uint8_t* packet, int length);
    static void HandlePickUpReject(uint8_t* packet, int length);
    static void HandleDragCancel(uint8_t* packet, int length);
    static void HandleDragComplete(uint8_t* packet, int length);
    static void HandleResurrection(uint8_t* packet, int length);
    static void HandleMobileAttributes(uint8_t* packet, int length);
    static void HandleEquipItem(uint8_t* packet, int length);
    static void HandleFightOccurring(uint8_t* packet, int length);
    static void HandleAttackGranted(uint8_t* packet, int length);
    static void HandleAttackEnded(uint8_t* packet, int length);
    static void HandleGroupStatus(uint8_t* packet, int length);
    static void HandleSkills(uint8_t* packet, int length);
    static void HandleBuyItems(uint8_t* packet, int length);
    static void HandleContainerContents(uint8_t* packet, int length);
    static void HandleGlobalLight(uint8_t* packet, int length);
    static void HandleIgnored5C(uint8_t* packet, int length);
    static void HandleServerChange(uint8_t* packet, int length);
    static void HandleMobileMoving(uint8_t* packet, int length);
    static void HandleMobileIncoming(uint8_t* packet, int length);
    static void HandleCorpseEquipment(uint8_t* packet, int length);
    static void HandleMapDisplay(uint8_t* packet, int length);
    static void HandleUpdateHits(uint8_t* packet, int length);
    static void HandleUpdateMana(uint8_t* packet, int length);
    static void HandleUpdateStamina(uint8_t* packet, int length);
    static void HandleGeneralInfo(uint8_t* packet, int length);
    static void HandleLocalizedMessage(uint8_t* packet, int length);
    // ---- login, character and server-described window packets received
    // (net/PacketManagerRecvLogin*.cpp); the same rules as the world handlers.
    static void RegisterLoginHandlers();
    static void HandleCharAndServerList(uint8_t* packet, int length);
    static void HandleLoginDenied(uint8_t* packet, int length);
    static void HandleDeleteResult(uint8_t* packet, int length);
    static void HandleCharacterListUpdate(uint8_t* packet, int length);
    static void HandleOpenPaperdoll(uint8_t* packet, int length);
    static void HandleObjectTextGump(uint8_t* packet, int length);
    static void HandleServerRelay(uint8_t* packet, int length);
    static void HandleNameAnswer(uint8_t* packet, int length);
    static void HandleAsciiPrompt(uint8_t* packet, int length);
    static void HandleOpenWebPage(uint8_t* packet, int length);
    static void HandleTipWindow(uint8_t* packet, int length);
    static void HandleServerList(uint8_t* packet, int length);
    static void HandleCharacterList(uint8_t* packet, int length);
    static void HandleCombatantChange(uint8_t* packet, int length);
    static void HandleStringQuery(uint8_t* packet, int length);
    static void HandleDisplayDeath(uint8_t* packet, int length);
    static void HandleGenericGump(uint8_t* packet, int length);
    static void HandleUnicodePrompt(uint8_t* packet, int length);
    // ---- interaction packets received (net/PacketManagerRecvInteract*.cpp): targets, trade,
    // vendors, books, bulletin boards, menus, pickers, map pins, help, arrow and greeting
    // cards; the same rules as the world handlers.
    static void RegisterInteractionHandlers();
    static void HandleMapPlot(uint8_t* packet, int length);
    static void HandleBookPages(uint8_t* packet, int length);
    static void HandleTarget(uint8_t* packet, int length);
    static void HandleSecureTrade(uint8_t* packet, int length);
    static void HandleBulletinBoard(uint8_t* packet, int length);
    static void HandleBuyList(uint8_t* packet, int length);
    static void HandleObjectMenu(uint8_t* packet, int length);
    static void HandleBookHeader(uint8_t* packet, int length);
    static void HandleHuePicker(uint8_t* packet, int length);
    static void HandleMultiPlacement(uint8_t* packet, int length);
    static void HandleSellList(uint8_t* packet, int length);
    static void HandleTargetObjectList(uint8_t* packet, int length);
    static void HandlePopupHelpText(uint8_t* packet, int length);
    static void HandleGuideArrow(uint8_t* packet, int length);
    static void HandleMessengerId(uint8_t* packet, int length);
    // Shows an 8-bit message by its type (over the speaker, as a label, or a system line).
    static void ShowAsciiMessage(uint32_t serial, int graphic, int type, int hue, int font, const char* name,
                                 char* text);

    // ---- game-state and effect packets received (net/PacketManagerRecvState*.cpp); the same
    // rules as the world handlers. A serial the client does not know changes nothing.
    static void RegisterStateHandlers();
    // The speech, chat and profile handlers (net/ForwardedHandlers.cpp).
    static void RegisterForwardedHandlers();
    static void HandlePathfind(uint8_t* packet, int length);
    static void HandleIgnored3E(uint8_t* packet, int length);
    static void HandleIgnored3F(uint8_t* packet, int length);
    static void HandleIgnored40(uint8_t* packet, int length);
    static void HandleTileDataUpdate(uint8_t* packet, int length);
    static void HandleArtUpdate(uint8_t* packet, int length);
    static void HandleIgnored43(uint8_t* packet, int length);
    static void HandleIgnored44(uint8_t* packet, int length);
    static void HandleIgnored45(uint8_t* packet, int length);
    static void HandlePersonalLight(uint8_t* packet, int length);
    static void HandleErrorCode(uint8_t* packet, int length);
    static void HandlePlaySound(uint8_t* packet, int length);
    static void HandleLoginComplete(uint8_t* packet, int length);
    static void HandleRegionInfo(uint8_t* packet, int length);
    static void HandleTimeOfDay(uint8_t* packet, int length);
    static void HandleWeather(uint8_t* packet, int length);
    static void HandlePlayMusic(uint8_t* packet, int length);
    static void HandleCharacterAnimation(uint8_t* packet, int length);
    static void HandleGraphicalEffect(uint8_t* packet, int length);
    static void HandleWarMode(uint8_t* packet, int length);
    static void HandleSequence(uint8_t* packet, int length);
    static void HandleMultiDataUpdate(uint8_t* packet, int length);
    static void HandleSkillsDataUpdate(uint8_t* packet, int length);
    static void HandleFeatures(uint8_t* packet, int length);
    static void HandleVersionRequest(uint8_t* packet, int length);
    static void HandleVersionCheck(uint8_t* packet, int length);
    static void HandleHuedEffect(uint8_t* packet, int length);
    // The set-up that turns the login screens into the game screen (after the login complete,
    // or by ContinueEnterWorld when a message held it back).
    static void RunEnterWorldSetup();

    // Limits that keep each packet within PacketBuffer::kMaxPacket.
    static constexpr size_t kMaxBookLines = 20;
    static constexpr size_t kMaxBookLineChars = 79;
    static constexpr size_t kMaxTextChars = 1024;
    // The units of a UTF-16 text that go out: none without a text, at most kMaxTextChars.
    static size_t TextUnitsToSend(const uint16_t* text, size_t count) {
        return !text ? 0 : count < kMaxTextChars ? count : kMaxTextChars;
    }
};

// The OK of the message that the login-complete handler keeps up before entering the world: runs
// the enter-world set-up.
void ContinueEnterWorld();
