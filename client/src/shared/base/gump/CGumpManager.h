#pragma once
#include <cstdint>
#include <string>

#include "render/Bmp.h"

class CGump;
class CDrawItem;

// A window place the desktop restore keeps for a window that opens later.
struct SavedGumpRecord {
    uint8_t kind = 0;  // 0 paperdoll, 3 container, 4 skills, 5 spellbook
    uint32_t serial = 0;
    int32_t minimized = 0;
    uint8_t page = 0;
    uint16_t width = 0, height = 0;
    int32_t x = 0, y = 0;
};

// The static manager of all gumps: the top-level list (topmost first), the focus, the modal
// gump and the single open gump of each kind.
class CGumpManager {
public:
    static void startup();
    static void shutdown();

    // Links a gump at the front of its parent's children, or of the top-level list; the manager
    // (or the parent) owns it from then on. The flag is kept for the callers; it changes nothing.
    static void AddGump(CGump* gump, CGump* parent, int flag = 0);
    // Takes a gump out of whatever list holds it (the destructor calls it).
    static void Unlink(CGump* gump);
    // Clears every pointer of the manager that names the gump and moves the walk cursors past
    // it (the destructor calls it).
    static void OnGumpDestroyed(CGump* gump);

    // The gump under a screen point: only the modal gump (and its children) while there is one;
    // with speakersOnly a speech bubble counts only when its speaker is a mobile or a corpse.
    static CGump* GetGumpAt(int x, int y, CGump* exclude, int speakersOnly);
    static void SetFocus(CGump* gump);
    // Takes the focus away, letting the former holder commit or repaint its input.
    static void KillFocus();
    // Saves under, draws every top-level gump over the back buffer within dirty, and with
    // present shows the frame and restores the saved pixels, so the back buffer holds only the
    // world view again.
    static void DrawAllGumps(const ClipRect& dirty, int present);
    // Puts the saved pixels of the current pass back, last saved first.
    static void RestoreSavedUnder();
    // The speech bubbles follow their speakers again after the view scrolled.
    static void RepositionBarks();
    // The tooltip text of an id, or null (loaded from the language sections on first use).
    static const uint16_t* GetTooltipText(int id);

    static CGump* OpenGump(CDrawItem* object, int gumpType, CGump* parent, int containerFlag);
    static void CloseAllGumps();
    static void SaveDesktop();
    static void LoadDesktop();
    static void Update();
    static void RecreateBackBuffer();
    // Closes the login-side screens still open when the game view takes over
    // (gump/CGumpManagerGame.cpp).
    static void CloseGameGumps();
    // Every third call asks for the next container queued from the saved desktop.
    static void RequestNextSavedContainer();

    static inline CGump* firstGump = nullptr;
    static inline CGump* lastGump = nullptr;
    // The cursors of the walks over the top-level list (closing walks; the Update walk); the
    // gump destructor moves them past a gump it deletes.
    static inline CGump* iterNext = nullptr;
    static inline CGump* updateNext = nullptr;
    static inline CGump* focusGump = nullptr;
    static inline CGump* modalGump = nullptr;
    static inline CGump* mouseonGump = nullptr;
    static inline CGump* optionsGump = nullptr;
    static inline CGump* radarGump = nullptr;
    static inline CGump* mainMenuGump = nullptr;
    static inline CGump* acctLoginGump = nullptr;
    static inline CGump* waitingGump = nullptr;
    static inline CGump* playCharGump = nullptr;
    static inline CGump* cityChoiceGump = nullptr;
    static inline CGump* charCreationGump = nullptr;
    static inline CGump* lastContainerGump = nullptr;
    static inline CGump* skillGump = nullptr;
    static inline CGump* lastBarkGump = nullptr;
    static inline CGump* caldMapGump = nullptr;  // the shard screen
    static inline CGump* serverMessageGump = nullptr;
    static inline CGump* lastDragGump = nullptr;
    static inline CGump* fightingGump = nullptr;
    static inline CGump* chatGump = nullptr;
    static inline CGump* addressBookGump = nullptr;
    static inline CGump* recipientPickerGump = nullptr;
    static inline CGump* composeMessageGump = nullptr;
    // The tooltip of the frame being drawn (only during DrawAllGumps), and the hovering.
    static inline CGump* tooltipGump = nullptr;
    static inline CGump* tooltipHoverGump = nullptr;
    static inline uint32_t tooltipHoverStart = 0;
    // Where the next cascaded container window opens.
    static inline int cascadeX = 16, cascadeY = 16;
    static inline CGump* professionGump = nullptr;
    static inline CGump* tutorialGump = nullptr;
    // The popup help window and the guide arrow (each clears its own pointer when it goes).
    static inline CGump* helpTextGump = nullptr;
    static inline CGump* pointerGump = nullptr;
    // The single guide arrow toward map location x, y: made on the first call, then retargeted
    // and shown (on non-zero) or hidden (on 0, its target kept).
    static void SetPointerGump(int x, int y, int on);
    // The messenger's windows (the page, GM chat, message list and read windows) and the GM
    // chat request waiting for the player's answer; each window clears its own pointer.
    static inline CGump* htmlPageGump = nullptr;
    // The GM chat window (raised when open; made at its kept placement when the messenger link
    // is up) and the web page window (raised, or made and asked for the start page).
    static void OpenGMChatGump();
    static void OpenWebPageGump();
    // Asks the messenger for the message list and shows the message list window: the open one
    // restored and raised, else a new one at its kept placement (or 120, 90, 400 x 400).
    static CGump* OpenMessengerGump();
    static inline CGump* gmChatGump = nullptr;
    static inline CGump* messagesGump = nullptr;
    static inline CGump* readMessageGump = nullptr;
    static inline int gmChatSessionId = 0;
    static inline uint16_t gmChatGMName[256] = {};
    // The message action waiting for a body from the messenger: 49 read, 7 reply, 10 forward
    // (0 none), and which window asked for it.
    static inline int pendingBodyAction = 0;
    static inline int bodyRequestFromList = 0;
    static inline int bodyRequestFromRead = 0;

    // The gump (searched in the list from head and, recursively, in the children) that shows
    // the object: the paperdoll (paperdoll flag), the shop (shop flag) or any other gump.
    static CGump* FindGumpForObject(CDrawItem* object, int paperdoll, int shop, CGump* head);
    // The open paperdoll of the object's parent mobile, else the open container gump of its
    // parent container; null when neither is open.
    static CGump* FindParentGump(CDrawItem* object);
    // Gives the gump (or spellbook gump) its saved place when the serial waits in the queue of
    // saved containers (least form: no queue yet).
    static void ApplySavedContainerPlace(uint32_t serial, CGump* gump, CGump* spellbook);
    static inline uint8_t windowStateDefault = 1;
    static inline uint8_t noContainerPlaces = 1;

    // The desktop restore (gump/CGumpManagerDesktop.cpp): the places of windows that open
    // later, when the server's answer arrives; the containers still to be asked for.
    using SavedGump = SavedGumpRecord;
    static constexpr int kMaxSavedGumps = 50;
    static inline SavedGump savedGumps[kMaxSavedGumps] = {};
    static inline int numSavedGumps = 0;
    static inline uint8_t loadingDesktop = 0;
    static inline uint8_t backpackReopened = 0;
    static inline uint32_t lastContainerRequest = 0;
    static inline uint32_t savedContainerQueue[kMaxSavedGumps] = {};
    static inline int numSavedContainers = 0;
    // The first saved record of the kind, taken out of the table (false when none waits).
    static bool TakeSavedGump(uint8_t kind, SavedGump* out);
    static inline int savedHelpX = -1, savedHelpY = -1;
    // Kept placements: x (-1 none), y, width, height, then (chat) user list width, input pane
    // height; minimised last.
    static inline int32_t savedChatX = -1;
    static inline int32_t savedChatPlacement[7] = {};
    static inline int32_t chatWasOpen = 0;
    static inline int32_t savedGMChatPlacement[5] = {-1, 0, 0, 0, 0};
    static inline int32_t savedWebPagePlacement[5] = {-1, 0, 0, 0, 0};
    // The desktop had the web page window open while the messenger link was not up yet.
    static inline int32_t webPageWaitsForLink = 0;
    static inline int32_t savedMessagesPlacement[5] = {-1, 0, 0, 0, 0};
    // The same for the message list window.
    static inline int32_t messagesWaitForLink = 0;
    // The desktop file of the current character (per-character, else the slot's), relative to
    // the install folder; empty when there is none.
    static std::string DesktopFileName();

    // The gumps' save-under buffer, kept at least as large as the back buffer (std::malloc
    // family: whoever grows it frees the old one with std::free).
    static inline uint16_t* saveUnderBuffer = nullptr;
    // The pixels saved during the current DrawAllGumps, restored after presenting: back-buffer
    // address, save-buffer address and screen rectangle of each piece.
    static constexpr int kMaxBlits = 32768;
    static uint16_t* blitSource[kMaxBlits];
    static uint16_t* blitDest[kMaxBlits];
    static ClipRect blitRects[kMaxBlits];
    static inline int numBlits = 0;
    // The save-buffer address of back-buffer pixel 0 in the current pass, and the back-buffer
    // address the pass draws into (shifted for the ring).
    static inline uint16_t* blitDestBase = nullptr;
    static inline uint16_t* passBackBuffer = nullptr;
    // Set from start-up until RecreateBackBuffer ran: nothing is presented meanwhile.
    static inline bool noBackBuffer = true;
    static inline ClipRect presentRect = {0, 0, 0, 0};
    static inline int started = 0;

    // Where the manager meets window classes of other subsystems (CGumpManagerLinks.cpp).
    static CGump* BarkAttachedTo(CGump* bark);
    static bool BarkIsFromMobileOrCorpse(CGump* bark);
    static void RaiseBill(CGump* shop);
    static void UpdateBarks();
    static void UpdateRadar();
    static void ShowTooltip();
    // Steps the mobile actions, repaints the status windows and presents the back buffer.
    static void PresentGumpFrame();
    // What the least form was asked to do, for tests: the last OpenGump type, save count.
    static inline int lastOpenedType = 0;
    static inline int desktopSaves = 0;
    static inline int backBufferRecreations = 0;
};
