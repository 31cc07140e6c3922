/*
 * Runs the main chat window: it creates the child controls, lays them out and turns what they
 * report into chat commands or input text. Menu picks, user clicks and dialog answers mostly
 * compose a line in the input box, and an entered line is parsed and sent. The conferences and
 * commands lists are the source of both menus, and an entry's index travels through the menu and
 * the dialog id to find its command again. Layout derives all positions from the window size,
 * userListWidth and inputHeight, so it must run after any of these change.
 */
#include "comms/ChatGump.h"

#include <algorithm>

#include "comms/ChatBorder.h"
#include "comms/ChatDialog.h"
#include "comms/ChatListPanel.h"
#include "comms/ChatProtocol.h"
#include "comms/ChatScrollBar.h"
#include "comms/ChatTextBox.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CResizeGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/CClientSock.h"
#include "render/SpanOps.h"

namespace {
constexpr int kBorderArt = 2700, kSideArt = 2701, kMenuStripArt = 256, kMenuButtonArt = 252;
constexpr int kResizeArt = 2703, kMinimizeArt = 2710, kCloseArt = 2708;

// The command menu: (label entry, command entry).
constexpr int kCommandEntries[ChatGump::kCommandCount][2] = {{3, 68}, {4, 71},  {5, 84},  {6, 83},  {7, 80},
                                                             {9, 72}, {10, 73}, {11, 75}, {12, 76}, {14, 85}};

bool Live(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }

// Copies a string with its terminator; null gives a lone zero. Append, AppendUnit and
// EndsWithDollar rely on that last element being there.
std::vector<uint16_t> Text(const uint16_t* t) {
    std::vector<uint16_t> v;
    for (; t && *t; ++t) v.push_back(*t);
    v.push_back(0);
    return v;
}
std::vector<uint16_t> ChatText(int n) { return Text(GetChatString(n)); }
void Append(std::vector<uint16_t>& to, const uint16_t* t) {
    to.pop_back();
    for (; t && *t; ++t) to.push_back(*t);
    to.push_back(0);
}
// Overwrites the terminator with the new character and adds a fresh one.
void AppendUnit(std::vector<uint16_t>& to, uint16_t c) {
    to.back() = c;
    to.push_back(0);
}
// Exact, case-sensitive comparison. Null equals nothing, not even another null.
bool Same(const uint16_t* a, const uint16_t* b) {
    if (!a || !b) return false;
    for (; *a && *a == *b; ++a, ++b) {}
    return *a == *b;
}
int Units(const uint16_t* t) {
    int n = 0;
    if (t)
        while (t[n]) ++n;
    return n;
}
// The last element is the terminator, so the last visible character is at size() - 2.
bool EndsWithDollar(const std::vector<uint16_t>& s) { return s.size() >= 2 && s[s.size() - 2] == '$'; }

// The translation of a conversation line goes into the box that asked.
void AddTranslated(int, uint32_t, void* box, const char16_t* text) {
    auto* b = static_cast<ChatTextBox*>(box);
    // The box is checked here because it may have been closed between the request and this call.
    if (Live(b)) AddTranslatedLine(b, nullptr, reinterpret_cast<const uint16_t*>(text));
}
} // namespace

ChatGump::ChatGump(int gx, int gy, int w, int h, const uint16_t* chatName)
    : ChatWindow(gx, gy, 2, w, h), chatName_(Text(chatName)) {
    name = "ChatGump";
    CGumpManager::chatGump = this;

    conferenceHeader = new ChatTextBox(this, 0, 0, 1, kConferenceHeader, CApp::chatColorConferenceMenuBackground);
    commandHeader = new ChatTextBox(this, 0, 0, 1, kCommandHeader, CApp::chatColorCommandMenuBackground);
    input = new ChatTextBox(this, 1, 0, 12, kInput, CApp::chatColorInputBackground);
    userList = new ChatTextBox(this, 0, 1, 3000, kUserList, CApp::chatColorUserListBackground);
    conversation = new ChatTextBox(this, 1, 0, 256, kConversation, CApp::chatColorTextBackground);
    conversationBar = new ChatScrollBar(this);
    userListBar = new ChatScrollBar(this);
    for (ChatBorder*& b : borders) b = new ChatBorder(this);
    // The buttons last: they lie over the boxes' corners.
    minimizeButton = AddWindowButton(kMinimizeArt, kMinimizeArt + 1, ButtonCallback(&ChatGump::OnMinimizeButton));
    resizeButton = AddWindowButton(kResizeArt, kResizeArt, ButtonCallback(&ChatGump::OpenResizeGump));
    paneResizeButton = AddWindowButton(kResizeArt, kResizeArt, ButtonCallback(&ChatGump::OpenConversationResizeGump));
    closeButton = AddWindowButton(kCloseArt, kCloseArt + 1, ButtonCallback(&ChatGump::OnCloseButton));
    // The ids 0 and 1 are the menu numbers that HandleButtonPress hands to OpenMenu.
    conferenceButton = AddWindowButton(kMenuButtonArt, kMenuButtonArt + 1, &CGump::DispatchButtonPress, 0);
    commandButton = AddWindowButton(kMenuButtonArt, kMenuButtonArt + 1, &CGump::DispatchButtonPress, 1);


    const std::vector<uint16_t> header = ChatText(1), commandTitle = ChatText(2), welcome = ChatText(94);
    conferenceHeader->AddLine(header.data(), CApp::chatColorMenuOption, CApp::chatColorMenuOption, -1, -1, nullptr);
    commandHeader->AddLine(commandTitle.data(), CApp::chatColorMenuOption, CApp::chatColorMenuOption, -1, -1, nullptr);
    conversation->AddLine(welcome.data(), CApp::chatColorSystemMessage, CApp::chatColorSystemMessage, -1, -1, nullptr);
    const uint16_t empty[1] = {0};
    input->AddLine(empty, CApp::chatColorInput, CApp::chatColorInput, -1, -1, nullptr);

    // Entry 0 has an empty command and is handled by its index, which is why the searches in
    // UpdateConference and RemoveConference start at 1.
    conferences.push_back({ChatText(0), Text(nullptr)});
    for (const auto& c : kCommandEntries) commands.push_back({ChatText(c[0]), ChatText(c[1])});
    // Layout uses nearly every child without a null check, so it comes after all of them exist.
    Layout();
}

ChatGump::~ChatGump() {
    KeepChatPlacement(this);
    // The global is cleared only if it still names this window, so a newer one stays registered.
    if (CGumpManager::chatGump == this) CGumpManager::chatGump = nullptr;
    // The menus tell the window of their end while it goes: forget them first.
    conferenceMenu = commandMenu = nullptr;
    // The closing command goes out only while in the game with an open connection.
    if (CApp::inGame && pClientSock && pClientSock->IsOpen()) {
        const uint16_t none[1] = {0};
        SendChatCommand(u'X', none);
    }
}

void ChatGump::Layout() {
    const int bh = GumpArtHeight(kBorderArt), bw = GumpArtWidth(kSideArt);
    const int a = GumpArtWidth(kMenuButtonArt), b = GumpArtHeight(kMenuButtonArt);
    const int W = width, H = height;
    // cw is the x where the user column starts and ch the y where the input area starts. At 640 x
    // 480 with the default sizes they are 440 and 360; the minimums keep a usable conversation
    // pane when the window is small.
    const int cw = std::max(34, W - userListWidth), ch = std::max(90, H - inputHeight);
    // Subtracting strips and buttons can go to zero or below in a small window; this keeps each
    // such size at 1 or more.
    auto len = [](int n) { return std::max(1, n); };

    borders[0]->Place(0, kBorderArt, 0, 0, W);
    borders[1]->Place(0, kBorderArt, 0, H - bh, W);
    borders[2]->Place(0, kBorderArt, bw, bh + b, len(W - 2 * bw));
    borders[3]->Place(0, kBorderArt, bw, ch, len(cw - bw));
    borders[4]->Place(1, kSideArt, 0, bh, len(H - 2 * bh));
    borders[5]->Place(1, kSideArt, W - bw, bh, len(H - 2 * bh));
    borders[6]->Place(1, kSideArt, cw, bh, len(H - 2 * bh));
    borders[7]->Place(1, kMenuStripArt, bw, bh, b);
    borders[8]->Place(1, kMenuStripArt, cw + bw, bh, b);

    PutChild(closeButton, W - bw - closeButton->width, bh);
    // The close button must be placed first, since this x depends on it, and the command header's
    // width below depends on this one in turn.
    PutChild(minimizeButton, closeButton->x - minimizeButton->width, bh);
    PutChild(conferenceButton, bw, bh);
    PutChild(commandButton, cw + bw, bh);
    PutChild(resizeButton, W - bw - resizeButton->width, H - bh - resizeButton->height);
    PutChild(paneResizeButton, cw - paneResizeButton->width, ch - paneResizeButton->height);

    conferenceHeader->SetRect(bw + a, bh, len(cw - a - bw), b);
    commandHeader->SetRect(cw + a + bw, bh, len(minimizeButton->x - (cw + a + bw)), b);
    conversation->SetRect(bw + a, b + 2 * bh, len(cw - a - bw), len(ch - 2 * bh - b));
    conversationBar->Place(bw, 2 * bh + b, len(ch - 2 * bh - b));
    input->SetRect(bw, ch + bh, len(cw - bw), len(H - 2 * bh - ch));
    userList->SetRect(cw + a + bw, 2 * bh + b, len(W - bw - (cw + a + bw)), len(H - 3 * bh - b));
    userListBar->Place(cw + bw, 2 * bh + b, len(H - 3 * bh - b));

    if (Live(conferenceMenu)) conferenceMenu->FitToParent();
    if (Live(commandMenu)) {
        // The command menu hangs from the user column and has to follow it. The conference menu
        // stays at x = 0, so refitting is enough.
        PutChild(commandMenu, cw, bh + b);
        commandMenu->FitToParent();
    }
}

int ChatGump::GetConversationWidth() const { return conversation ? conversation->width : 0; }
int ChatGump::GetConversationHeight() const { return conversation ? conversation->height : 0; }

void ChatGump::Resize(int w, int h, int mode) {
    if (mode) {
        // The pane's size is not stored; what it leaves over goes to the user list and the input.
        // In a 640 x 480 window a pane of 400 x 300 gives a user list width of 240 and an input
        // height of 180.
        userListWidth = width - w;
        inputHeight = height - h;
    } else {
        // userListWidth and inputHeight keep their values here, so the conversation takes up the
        // change until the minimums in Layout apply.
        width = std::max(w, 93);
        height = std::max(h, 98);
    }
    Layout();
}

void ChatGump::OpenConversationResizeGump() {
    auto* r = new CResizeGump(x, y, GetConversationWidth() + 5, GetConversationHeight() + 4, 39, 80, width - 60,
                              height - 8, this, 1);
    CGumpManager::AddGump(r, nullptr, 0);
}

void ChatGump::OnMinimizeButton() {
    MouseManager::SetCapture(nullptr);
    // Open menus go before the window shrinks to its small form; OnChoiceClosed clears the
    // pointers.
    if (Live(conferenceMenu)) delete conferenceMenu;
    if (Live(commandMenu)) delete commandMenu;
    Minimize();
}

void ChatGump::AddChatLine(const uint16_t* text, int kind, int markStart, int markEnd, const char* language) {
    int textColour = 0, nameColour = 0;
    ChatColorsForKind(kind, &textColour, &nameColour);
    conversation->AddLine(text, textColour, nameColour, markStart, markEnd, language);
}

void ChatGump::AddSystemLine(const uint16_t* text, int markStart, int markEnd) {
    conversation->AddLine(text, CApp::chatColorSystemMessage, CApp::chatColorSystemMessage, markStart, markEnd,
                          nullptr);
}

void ChatGump::SetConferenceHeader(const uint16_t* text) {
    conferenceHeader->Clear();
    conferenceHeader->AddLine(text, CApp::chatColorMenuOption, CApp::chatColorMenuOption, -1, -1, nullptr);
}

void ChatGump::UpdateConference(const uint16_t* confName, bool needsPassword) {
    // This last character decides what a pick from the menu does, so an existing entry needs just
    // this one replaced.
    const uint16_t last = needsPassword ? ' ' : '$';
    for (size_t i = 1; i < conferences.size(); ++i) {
        if (!Same(conferences[i].label.data(), confName)) continue;
        std::vector<uint16_t>& command = conferences[i].command;
        if (command.size() >= 2) command[command.size() - 2] = last;
        return;
    }
    // Builds the text, then the quoted name, then the last character: for a conference named Tea
    // without a password the command ends in "Tea"$.
    Entry e{Text(confName), ChatText(65)};
    AppendUnit(e.command, '"');
    Append(e.command, confName);
    AppendUnit(e.command, '"');
    AppendUnit(e.command, last);
    conferences.push_back(std::move(e));
}

void ChatGump::RemoveConference(const uint16_t* confName) {
    for (size_t i = 1; i < conferences.size(); ++i)
        if (Same(conferences[i].label.data(), confName)) {
            conferences.erase(conferences.begin() + long(i));
            return;
        }
}

void ChatGump::UpdateUser(const uint16_t* statusAndName) {
    if (!statusAndName || !statusAndName[0]) return;
    int textColour = 0, nameColour = 0;
    // The status is a digit: '1' gives kind 1. The rest of the string is the name, shown in the
    // name colour for both text and mark.
    ChatColorsForKind(statusAndName[0] - '0', &textColour, &nameColour);
    userList->UpdateLine(statusAndName + 1, nameColour, nameColour, -1, -1);
}

void ChatGump::RemoveUser(const uint16_t* userName) { userList->RemoveLine(userName); }

void ChatGump::ClearUsers() { userList->Clear(); }

void ChatGump::Alert() {
    // A window that is open shows the message itself, so the mark is set only while minimised;
    // restoring by double click clears it.
    if (!minimized || alert) return;
    alert = 1;
}

// ---- what the parts report

bool ChatGump::OnLineEntered(const uint16_t* text, ChatControl* sender) {
    ChatCommand command;
    // Only the main input line is parsed for a command letter. Text from another sender goes out
    // unchanged under ChatCommand's default letter.
    if (sender == input) command = ChatCommandFromLine(text);
    else command.text.assign(reinterpret_cast<const char16_t*>(text), size_t(Units(text)));
    std::vector<uint16_t> out(command.text.begin(), command.text.end());
    out.push_back(0);
    SendChatCommand(command.letter, out.data());
    return true;
}

// The sender tells which part was clicked: a menu pick runs its entry and closes the menu, a
// user's name goes into the input line. The clicked text is looked up while the menu still exists,
// before it is deleted.
void ChatGump::OnLineClicked(const uint16_t* text, ChatControl* sender) {
    bool dialogOpened = false;
    if (sender && sender == conferenceMenu) {
        const int index = conferenceMenu->ValueOf(text);
        if (index == 0) {
            const std::vector<uint16_t> prompt = ChatText(18), first = ChatText(19), second = ChatText(20);
            new ChatDialog(this, -1, prompt.data(), first.data(), second.data());
            dialogOpened = true;
        } else if (index > 0 && size_t(index) < conferences.size()) {
            // A copy, so the text stays valid even if the list changes while the input box handles
            // it.
            const std::vector<uint16_t> command = conferences[size_t(index)].command;
            input->SetInputText(command.data());
        }
        if (Live(conferenceMenu)) delete conferenceMenu;
    } else if (sender && sender == commandMenu) {
        const int index = commandMenu->ValueOf(text);
        if (index >= 0 && index < kCommandCount) {
            const std::vector<uint16_t> command = commands[size_t(index)].command;
            // A command ending in '$' is complete and goes straight to the input; others need an
            // argument, which a dialog asks for.
            if (EndsWithDollar(command)) {
                input->SetInputText(command.data());
            } else {
                int before = 0;
                // The prompts are numbered from 96 in the order of the commands that need one, so
                // those before this entry are counted. If entries 0 and 1 need an argument and 2
                // does not, entry 3 uses 96 + 2 = 98.
                for (int i = 0; i < index; ++i) before += EndsWithDollar(commands[size_t(i)].command) ? 0 : 1;
                const std::vector<uint16_t> prompt = ChatText(96 + before);
                const uint16_t empty[1] = {0};
                // The id carries the index: entry 3 gives 7, and OnChatDialogAnswer gets (7 - 1) /
                // 2 = 3 back. These ids are odd and positive, so they cannot clash with the -1 of
                // the new-conference dialog.
                new ChatDialog(this, 2 * index + 1, prompt.data(), empty, nullptr);
                dialogOpened = true;
            }
        }
        if (Live(commandMenu)) delete commandMenu;
    } else if (sender == userList) {
        const uint16_t* current = input->GetInputText();
        // On an empty line the click starts the same command as the first menu entry, followed by
        // the name and a blank for the message. On a line already begun it just adds the name.
        if (!current || !current[0]) {
            std::vector<uint16_t> line = ChatText(68);
            Append(line, text);
            AppendUnit(line, ' ');
            input->SetInputText(line.data());
        } else {
            input->AppendInputText(text);
        }
    }
    // A new dialog has taken the keyboard and must keep it. The window itself is checked because
    // the steps above may have closed it.
    if (!dialogOpened && Live(this)) FocusInput();
}

void ChatGump::OnChatDialogAnswer(ChatDialog* dialog, const uint16_t* first, const uint16_t* second) {
    if (!dialog) return;
    if (dialog->id == -1) {
        std::vector<uint16_t> line = Text(first);
        // A second answer is added in braces: Tea and xy give Tea{xy}. Left empty, the name goes
        // alone.
        if (second && second[0]) {
            AppendUnit(line, '{');
            Append(line, second);
            AppendUnit(line, '}');
        }
        SendChatCommand(u'c', line.data());
    } else {
        const int index = (dialog->id - 1) / 2;
        if (index >= 0 && index < kCommandCount) {
            std::vector<uint16_t> line = commands[size_t(index)].command;
            Append(line, first);
            // The first command ends in a blank so that more text can be typed after the argument;
            // for the others '$' marks the line complete.
            AppendUnit(line, index == 0 ? ' ' : '$');
            input->SetInputText(line.data());
        }
    }
    FocusInput();
}

// The user list and its bar; the conversation's are the window's own.
void ChatGump::OnScrollChanged(int position, int range, int senderId) {
    // Text boxes are recognised by their id here, while the two functions below recognise the bar
    // by its pointer. Box to bar and bar to box must stay paired.
    if (senderId == kUserList) ShowScroll(userListBar, position, range);
    else ChatWindow::OnScrollChanged(position, range, senderId);
}

void ChatGump::OnScrollTrack(int position, int range, ChatControl* sender) {
    if (sender && sender == userListBar) userList->ScrollToFraction(position, range);
    else ChatWindow::OnScrollTrack(position, range, sender);
}

int ChatGump::OnScrollStep(int down, ChatControl* sender) {
    if (!sender || sender != userListBar) return ChatWindow::OnScrollStep(down, sender);
    userList->ScrollStep(down);
    return 0;
}

void ChatGump::HandleButtonPress(int id) { OpenMenu(id); }

void ChatGump::OpenMenu(int which) {
    // A reference to the member, so the assignment at the end stores the new panel in the right
    // one.
    ChatListPanel*& menu = which == 0 ? conferenceMenu : commandMenu;
    if (which != 0 && which != 1) return;
    // A second press on the same header or button closes the menu.
    if (Live(menu)) {
        delete menu;
        return;
    }
    const std::vector<Entry>& list = which == 0 ? conferences : commands;
    std::vector<ChatListItem> items;
    // The value is the entry's index, which OnLineClicked later reads back through ValueOf.
    for (size_t i = 0; i < list.size(); ++i) items.push_back({list[i].label.data(), int32_t(i)});
    const int background = which == 0 ? CApp::chatColorConferenceMenuBackground : CApp::chatColorCommandMenuBackground;
    ChatListPanel* panel = new ChatListPanel(this, items.data(), int(items.size()), background);
    // Repeats the column formula from Layout; the two must agree or the menu jumps at the next
    // layout.
    const int cw = std::max(34, width - userListWidth);
    PutChild(panel, which == 0 ? 0 : cw, GumpArtHeight(kBorderArt) + GumpArtHeight(kMenuButtonArt));
    panel->FitToParent();
    menu = panel;
}

void ChatGump::OnChoiceClosed(CGump* list) {
    // Called as a menu goes away, so no pointer to a deleted panel is left behind.
    if (list == conferenceMenu) conferenceMenu = nullptr;
    if (list == commandMenu) commandMenu = nullptr;
}

// ---- mouse, keys and drawing

void ChatGump::DrawOverMinimizedForm(const ClipRect& dirty, int sx, int sy, uint16_t* back) {
    if (alert) DrawGumpArtClipped(SpanCopyTransparent, kAlertArt, dirty, sx, sy, back, screenWidth, screenHeight);
}

void ChatGump::OnLButtonUp(int px, int py) {
    // Read before EndPress, which may reset it; the end of a drag over a header must not open its
    // menu.
    const bool wasDrag = dragging != 0;
    if (EndPress()) return;
    if (!wasDrag) {
        if (InRect(conferenceHeader, px, py)) {
            OpenMenu(0);
            return;
        }
        if (InRect(commandHeader, px, py)) {
            OpenMenu(1);
            return;
        }
    }
    FocusInput();
    TranslateLineUnderMouse(px, py, AddTranslated);
}

// ---- placement and opening

void KeepChatPlacement(const ChatGump* chat) {
    if (!chat) return;
    // While minimised, x and y belong to the small form, and the window's own position is in
    // normalX and normalY.
    CGumpManager::savedChatX = chat->minimized ? chat->normalX : chat->x;
    // OpenChatGump reads these values by position, so the order must change in both places
    // together.
    const int32_t kept[7] = {chat->minimized ? chat->normalY : chat->y, chat->width, chat->height,
                             chat->userListWidth, chat->inputHeight, chat->minimized ? 1 : 0, 0};
    std::copy(kept, kept + 7, CGumpManager::savedChatPlacement);
}

ChatGump* OpenChatGump(const uint16_t* chatName) {
    if (auto* open = dynamic_cast<ChatGump*>(CGumpManager::chatGump); open && Live(open)) {
        open->BringToFront(0);
        return open;
    }
    // A savedChatX of -1 means that no placement has been kept.
    const bool kept = CGumpManager::savedChatX != -1;
    const int32_t* p = CGumpManager::savedChatPlacement;
    ChatGump* chat = kept ? new ChatGump(CGumpManager::savedChatX, p[0], p[1], p[2], chatName)
                          : new ChatGump(0, 0, 640, 480, chatName);
    if (kept) {
        // Sizes of zero or less are ignored and leave the default in place.
        if (p[3] > 0) chat->userListWidth = p[3];
        if (p[4] > 0) chat->inputHeight = p[4];
        // The constructor laid the window out with the default pane sizes, so the kept ones need a
        // second pass.
        chat->Layout();
    }
    CGumpManager::AddGump(chat, nullptr, 0);
    // The window is opened at its full size first, then minimised if it was kept that way.
    if (kept && p[5]) chat->Minimize();
    return chat;
}
