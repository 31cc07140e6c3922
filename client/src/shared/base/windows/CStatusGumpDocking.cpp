// Health bars docked to each other: the side a dragged bar snaps to, joining a group with the
// neighbour links closed into a grid, and leaving it.
#include <cstdlib>

#include "windows/CStatusGump.h"

// A side is offered while the bars overlap: both offsets must be smaller than the dragged bar's
// width and height. The axis with the larger offset decides, and a tie goes to the vertical one. A
// bar at (130, 105) over one at (100, 100) has dx 30 and dy 5, giving 1; at (110, 110) the tie
// gives 4. A side already taken yields 0, without trying the other axis.
int CStatusGump::SnapSide(const CStatusGump* bar, const CStatusGump* other) {
    if (!bar || !other) return 0;
    const int dx = bar->x - other->x, dy = bar->y - other->y;
    if (std::abs(dx) >= bar->BarWidth() || std::abs(dy) >= bar->BarHeight()) return 0;
    if (std::abs(dy) < std::abs(dx)) {
        if (dx < 0) return other->leftNeighbour ? 0 : 2;
        return other->rightNeighbour ? 0 : 1;
    }
    if (dy < 0) return other->topNeighbour ? 0 : 8;
    return other->bottomNeighbour ? 0 : 4;
}

// Links this bar to snapTarget and appends it to that bar's group. It must have left any former
// group first, because nextInGroup is overwritten, and must already stand at its final place,
// because the extremes are read from x and y. An unknown side returns before anything changes.
void CStatusGump::Dock() {
    CStatusGump* target = snapTarget;
    if (!target || target == this) return;
    switch (snapSide) {
    case 1:
        target->rightNeighbour = this, leftNeighbour = target;
        // The bar to the right of target's top neighbour lies directly above this one, so the two
        // are linked both ways. The other cases close the grid in the same manner.
        if (target->topNeighbour && target->topNeighbour->rightNeighbour)
            topNeighbour = target->topNeighbour->rightNeighbour, topNeighbour->bottomNeighbour = this;
        if (target->bottomNeighbour && target->bottomNeighbour->rightNeighbour)
            bottomNeighbour = target->bottomNeighbour->rightNeighbour, bottomNeighbour->topNeighbour = this;
        break;
    case 2:
        target->leftNeighbour = this, rightNeighbour = target;
        if (target->topNeighbour && target->topNeighbour->leftNeighbour)
            topNeighbour = target->topNeighbour->leftNeighbour, topNeighbour->bottomNeighbour = this;
        if (target->bottomNeighbour && target->bottomNeighbour->leftNeighbour)
            bottomNeighbour = target->bottomNeighbour->leftNeighbour, bottomNeighbour->topNeighbour = this;
        break;
    case 4:
        target->bottomNeighbour = this, topNeighbour = target;
        if (target->leftNeighbour && target->leftNeighbour->bottomNeighbour)
            leftNeighbour = target->leftNeighbour->bottomNeighbour, leftNeighbour->rightNeighbour = this;
        if (target->rightNeighbour && target->rightNeighbour->bottomNeighbour)
            rightNeighbour = target->rightNeighbour->bottomNeighbour, rightNeighbour->leftNeighbour = this;
        break;
    case 8:
        target->topNeighbour = this, bottomNeighbour = target;
        if (target->leftNeighbour && target->leftNeighbour->topNeighbour)
            leftNeighbour = target->leftNeighbour->topNeighbour, leftNeighbour->rightNeighbour = this;
        if (target->rightNeighbour && target->rightNeighbour->topNeighbour)
            rightNeighbour = target->rightNeighbour->topNeighbour, rightNeighbour->leftNeighbour = this;
        break;
    default:
        return;
    }
    // A lone target becomes the head of a new group, marked by a group pointer to itself.
    if (!target->group) {
        target->group = target;
        target->nextInGroup = nullptr;
    }
    CStatusGump* head = target->group;
    group = head;
    nextInGroup = nullptr;
    CStatusGump* tail = head;
    while (tail->nextInGroup) tail = tail->nextInGroup;
    tail->nextInGroup = this;
    head->RecomputeExtremes();
    snapTarget = nullptr;
}

// Must run on the head: the walk starts at this bar and the results are stored here, not in the
// other members. On equal coordinates the earlier member stays.
void CStatusGump::RecomputeExtremes() {
    leftmost = rightmost = topmost = bottommost = this;
    for (CStatusGump* m = this; m; m = m->nextInGroup) {
        if (m->x < leftmost->x) leftmost = m;
        if (m->x > rightmost->x) rightmost = m;
        if (m->y < topmost->y) topmost = m;
        if (m->y > bottommost->y) bottommost = m;
    }
}

void CStatusGump::LeaveGroup() {
    if (group) {
        CStatusGump* head = group;
        if (head == this) {
            // The next member takes over as head, and the rest must be told, since they reach the
            // list through group. It is null when no other member is left.
            head = nextInGroup;
            for (CStatusGump* m = head; m; m = m->nextInGroup) m->group = head;
        } else {
            for (CStatusGump* m = head; m; m = m->nextInGroup)
                if (m->nextInGroup == this) {
                    m->nextInGroup = nextInGroup;
                    break;
                }
        }
        if (head && head->nextInGroup) {
            head->RecomputeExtremes();
        } else if (head) {
            // One remaining bar is no group, so it goes back to the undocked state.
            head->group = head->nextInGroup = nullptr;
            head->leftNeighbour = head->rightNeighbour = head->topNeighbour = head->bottomNeighbour = nullptr;
            head->leftmost = head->rightmost = head->topmost = head->bottommost = nullptr;
        }
    }
    // This bar's own links are still intact here and lead to the neighbours whose back links must
    // be cut.
    if (leftNeighbour && leftNeighbour->rightNeighbour == this) leftNeighbour->rightNeighbour = nullptr;
    if (rightNeighbour && rightNeighbour->leftNeighbour == this) rightNeighbour->leftNeighbour = nullptr;
    if (topNeighbour && topNeighbour->bottomNeighbour == this) topNeighbour->bottomNeighbour = nullptr;
    if (bottomNeighbour && bottomNeighbour->topNeighbour == this) bottomNeighbour->topNeighbour = nullptr;
    group = nextInGroup = snapTarget = nullptr;
    leftNeighbour = rightNeighbour = topNeighbour = bottomNeighbour = nullptr;
    leftmost = rightmost = topmost = bottommost = nullptr;
}
