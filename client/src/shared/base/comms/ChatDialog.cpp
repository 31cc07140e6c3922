/*
 * Builds a question window, lets the user fill one or two fields and reports the result as the
 * window is destroyed. The constructor measures the prompt and buttons, derives the height from
 * them, then places strips, fields and buttons and takes the focus. Answer and Cancel just set a
 * flag and delete the dialog; the destructor reads that flag and the fields and tells the parent
 * or sends the open-chat request. Keys go to whichever field focusInput names.
 */
#include "comms/ChatDialog.h"

#include <algorithm>
#include <vector>

#include "comms/ChatBorder.h"
#include "comms/ChatTextBox.h"
#include "comms/OpenChatPacket.h"
#include "core/CApp.h"
#include "core/MemoryManager.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/DialogMoving.h"
#include "gump/GumpArt.h"
#include "render/UnicodeFont.h"

namespace {
bool Live(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }

ChatTextBox* Box(ChatDialog* d, const uint16_t* text, int colour) {
    auto* b = new ChatTextBox(d, 1, 0, 1, 0, CApp::chatColorDialogBackground);
    const uint16_t empty[1] = {0};
    // Null text still adds one empty line, which gives an input field a line to type on.
    b->AddLine(text ? text : empty, colour, colour, -1, -1, nullptr);
    return b;
}

int OneLineWidth(const uint16_t* text) {
    if (!text) return 0;
    ChatFontScope font;
    int w = 0, h = 0, base = 0;
    UnicodeCalcInfo(text, &w, &h, &base);
    return w;
}

// Copies the field's text into its own buffer. The result ends in a zero even for a null box, so
// data() can be passed on as a string.
std::vector<uint16_t> Copy(const ChatTextBox* box) {
    std::vector<uint16_t> text;
    for (const uint16_t* t = box ? box->GetInputText() : nullptr; t && *t; ++t) text.push_back(*t);
    text.push_back(0);
    return text;
}

CButtonGump* AddButton(ChatDialog* d, int id, int art, void (ChatDialog::*call)()) {
    auto* b = new CButtonGump(0, 0, d, 0, 0, ButtonCallback(call), art, art + 1, 0);
    b->buttonId = id;
    CGumpManager::AddGump(b, d, 0);
    return b;
}
}  // namespace

int ChatDialog::HeightFor(int promptHeight, int buttonsHeight, bool secondField) {
    // The four strips are the top, the bottom, the one under the prompt and the one under the
    // first field. With strips 4 high, a prompt of 30 and buttons of 20, one field gives 30 + 20 +
    // 16 + 18 = 84 and two give 106.
    const int edgeH = GumpArtHeight(2700);
    int h = promptHeight + buttonsHeight + 4 * edgeH + kRowHeight;
    if (secondField) h += edgeH + kRowHeight;
    return h;
}

ChatDialog::ChatDialog(CGump* owner, int dialogId, const uint16_t* prompt, const uint16_t* firstLabel,
                       const uint16_t* secondLabel)
    : ChatControl(0, 0, nullptr, nullptr, 1, kWidth, 1), id(dialogId), hasParent_(owner != nullptr) {
    name = "ChatDialog";
    const int edgeH = GumpArtHeight(2700), edgeW = GumpArtWidth(2701);
    const int inner = kWidth - 2 * edgeW;
    const bool two = secondLabel != nullptr;

    // The prompt is measured in a box 480 pixels high.
    promptBox = Box(this, prompt, kPromptColour);
    promptBox->SetRect(edgeW, edgeH, inner, 480);
    // The final height depends on this measurement, so the box gets its width first and its real
    // height later.
    const int promptH = promptBox->GetInputHeight();
    cancelButton = AddButton(this, 0, 2708, &ChatDialog::Cancel);
    okButton = AddButton(this, 1, 2714, &ChatDialog::Answer);
    const int buttonsH = std::max(cancelButton->height, okButton->height);
    height = HeightFor(promptH, buttonsH, two);
    // What the parts leave uncovered (beside the buttons) shows the dialog's background.
    pitch = kWidth;
    frames[0].pBMP = CreateBMP(kWidth, height);
    if (BMP* bmp = frames[0].pBMP) {
        const auto c = uint16_t(CApp::chatColorDialogBackground & 0x7FFF);
        // Converts 5-5-5 to 5-6-5: red and green move up one bit, green's new low bit stays 0 and
        // blue is unchanged. 0x7FFF becomes 0xFFDF.
        std::fill(bmp->pixels(), bmp->pixels() + bmp->pixelCount(),
                  CApp::use565 ? uint16_t(((c >> 5) << 6) | (c & 0x1F)) : c);
    }
    promptBox->SetRect(edgeW, edgeH, inner, promptH);

    int n = 0;
    // Fills borders in call order. Two fields use all seven slots, one field leaves the last null.
    auto border = [&](int vertical, int art, int bx, int by, int length) {
        borders[n] = new ChatBorder(this);
        borders[n]->Place(vertical, art, bx, by, length);
        ++n;
    };
    border(0, 2700, 0, 0, kWidth);
    border(0, 2700, 0, height - edgeH, kWidth);
    border(1, 2701, 0, edgeH, height - 2 * edgeH);
    border(1, 2701, kWidth - edgeW, edgeH, height - 2 * edgeH);
    const int row1 = 2 * edgeH + promptH;
    border(0, 2700, edgeW, row1 - edgeH, inner);           // under the prompt
    border(0, 2700, edgeW, row1 + kRowHeight, inner);      // under the first field
    const int buttonsY = height - edgeH - buttonsH;
    // The second row is measured up from the buttons, which agrees with HeightFor only while both
    // count the same strips.
    const int row2 = buttonsY - kRowHeight;
    if (two) border(0, 2700, edgeW, row2 - edgeH, inner);  // above the second field

    auto field = [&](const uint16_t* label, int rowY, ChatTextBox** labelBox, ChatTextBox** input) {
        *labelBox = Box(this, label, kLabelColour);
        // The cap at inner - 1 leaves the input at least one pixel wide beside a long label.
        const int labelW = std::min(OneLineWidth(label) + 4, inner - 1);
        (*labelBox)->SetRect(edgeW, rowY, labelW, kRowHeight);
        *input = Box(this, nullptr, kInputColour);
        (*input)->SetRect(edgeW + labelW, rowY, inner - labelW, kRowHeight);
    };
    field(firstLabel, row1, &firstLabelBox, &firstInput);
    if (two) field(secondLabel, row2, &secondLabelBox, &secondInput);

    cancelButton->x = cancelButton->normalX = kWidth - edgeW - cancelButton->width;
    cancelButton->y = cancelButton->normalY = buttonsY;
    okButton->x = okButton->normalX = cancelButton->x - okButton->width;
    okButton->y = okButton->normalY = buttonsY;

    if (owner) {
        // With an owner the position is relative to it; otherwise the dialog is centred on a 640 x
        // 480 screen, at x = 320 - 100 = 220.
        x = normalX = (owner->width - kWidth) / 2;
        y = normalY = (owner->height - height) / 2;
    } else {
        x = normalX = 320 - kWidth / 2;
        y = normalY = 240 - height / 2;
    }
    CGumpManager::AddGump(this, owner, 0);
    CGumpManager::SetFocus(this);
    FocusInput(firstInput);
}

ChatDialog::~ChatDialog() {
    const std::vector<uint16_t> first = Copy(firstInput);
    const std::vector<uint16_t> second = Copy(secondInput);
    if (hasParent_) {
        ChatControl* p = ChatParent();
        // hasParent_ remembers that an owner was given. If that owner is gone by now the answer is
        // dropped, and does not fall through to the open-chat request below.
        if (!p) return;
        // cancelled starts at 1, so a dialog deleted in some other way than Answer counts as
        // cancelled.
        if (cancelled) p->OnChatDialogCancelled(this);
        else p->OnChatDialogAnswer(this, first.data(), secondInput ? second.data() : nullptr);
        return;
    }
    if (!cancelled && id == -1) SendOpenChatRequest(first.data());
}

void ChatDialog::Answer() {
    cancelled = 0;
    // The outcome is delivered inside this delete; nothing after it may touch a member.
    delete this;
}

void ChatDialog::Cancel() {
    cancelled = 1;
    delete this;
}

void ChatDialog::FocusInput(ChatTextBox* input) {
    // A caret of -1 means hidden, so fields already in the wanted state are left alone.
    for (ChatTextBox* b : {firstInput, secondInput})
        if (b && b != input && b->caret != -1) b->OnFocusLost();
    focusInput = input;
    if (input && input->caret == -1) input->ShowCaret();
}

void ChatDialog::OnLButtonDown(int px, int py) { DialogPress(this, moving, px, py, true); }

void ChatDialog::OnDrag(int px, int py) { DialogDrag(this, moving, px, py); }

void ChatDialog::OnLButtonUp(int, int py) {
    DialogRelease(moving);
    CGumpManager::SetFocus(this);
    // Only the height of the click counts: below the first field picks the second, while a click
    // on the prompt picks the first.
    const bool below = secondInput && py >= firstInput->y + firstInput->height;
    FocusInput(below ? secondInput : firstInput);
}

void ChatDialog::OnChar(int code) {
    if (Live(focusInput)) focusInput->OnChar(code);
}

bool ChatDialog::OnLineEntered(const uint16_t*, ChatControl*) {
    Answer();
    return true;
}

void ChatDialog::OnFocusLost() {
    if (Live(focusInput)) focusInput->OnFocusLost();
}
