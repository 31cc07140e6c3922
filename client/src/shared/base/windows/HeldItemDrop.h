#pragma once
#include <cstdint>

class CGump;
class CObj;

// What a window answers when the held item is released over it.
enum class DropAnswer {
    None,     // nothing happens: no request, no sound, the item stays on the pointer
    Taken,    // a request went to the server: the drag ends
    Refused,  // the drop cannot be made: sound 81, the item stays on the pointer
};

// A window that takes the held item (container windows, the paperdoll). The drag gump finds
// the interface on the gump under the pointer (dynamic_cast), so a window class takes drops by
// deriving from it beside CGump and answering IsDropTarget.
//
// The preview (paperdolls): while the held item moves over a paperdoll that does not show it
// yet, the drag gump checks that the held graphic is wearable and the paperdoll's mobile has
// nothing on its tiledata layer; then that paperdoll shows it (ShowHeldItemPreview with the
// layer) and a paperdoll that showed it before stops (EndHeldItemPreview). Moving over a gump
// that is not a paperdoll, over no gump, or the end of the drag also ends the preview. The
// window rebuilds its picture in both calls.
class HeldItemDropTarget {
public:
    virtual ~HeldItemDropTarget() = default;
    // The held item (heldItem) released at x, y of the window's own coordinates. previewShown:
    // this window is the one previewing the held item.
    virtual DropAnswer DropHeldItem(int x, int y, bool previewShown) = 0;
    virtual void ShowHeldItemPreview(int layer) {}
    virtual void EndHeldItemPreview() {}
};

// ---- what drop targets share (windows/HeldItemDrop.cpp)
// The drop request 0x08 of the held item onto target at x, y, z (0xFFFF, 0xFFFF, 0: into a
// container wherever it likes; target 0xFFFFFFFF: onto the ground).
void SendHeldItemDrop(uint32_t target, int x, int y, int z);
// The wear request 0x13 of the held item on the mobile, at its graphic's tiledata layer.
void SendHeldItemWear(uint32_t mobileSerial);
// The refusal: sound 81; the item stays on the pointer.
void PlayDropRefusedSound();
// Width and height of the held item's drag picture (0, 0 without a drag gump).
void HeldPictureSize(int* width, int* height);
// A pile that the held item merges with: a non-zero amount, stackable, graphic and hue equal,
// and the held item stackable with a non-zero amount.
bool IsPileOfHeldKind(const CObj* item);
// The drag picture fits the item area of the container's window (by its graphic).
bool HeldPictureFits(const CObj* container);
// Drops the held item onto a container item or a pile under the point, as container windows
// and the world view do: Taken with the request sent, Refused for a container too small for
// the picture, None when the item is neither (or null).
DropAnswer DropOntoItem(CObj* item);
