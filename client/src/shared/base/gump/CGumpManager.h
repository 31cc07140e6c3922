#pragma once
#include <cstdint>

class CGump;
class CDrawItem;

// The static manager of all gumps: the top-level list (topmost first), the focus, the modal
// gump and the single open gump of each kind.
class CGumpManager {
public:
    static void startup();
    static void shutdown();

    // Links a gump at the top of its parent's children, or of the top-level list; the manager
    // owns it from then on.
    static void AddGump(CGump* gump, CGump* parent, int flag);
    // Takes a gump out of whatever list holds it (the destructor calls it).
    static void Unlink(CGump* gump);
    // Clears every pointer of the manager that names the gump (the destructor calls it).
    static void OnGumpDestroyed(CGump* gump);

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
    static inline CGump* iterNext = nullptr;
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

    // The gumps' save-under buffer, kept at least as large as the back buffer (std::malloc
    // family: whoever grows it frees the old one with std::free).
    static inline uint16_t* saveUnderBuffer = nullptr;
    static inline int started = 0;
    // What the least form was asked to do, for tests: the last OpenGump type, save count.
    static inline int lastOpenedType = 0;
    static inline int desktopSaves = 0;
    static inline int backBufferRecreations = 0;
};
