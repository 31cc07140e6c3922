#include "world/PathManager.h"

#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "world/CMobile.h"
#include "world/PlayerWalk.h"
#include "windows/WalkPathStep.h"

#include <cmath>
#include <cstdlib>

namespace {
bool DefaultStepTest(int x, int y, int z, int dir, int& newZ) { return CanStepTo(x, y, z, dir, newZ); }

PathManager::StepTest stepTest = DefaultStepTest;
int allocationsBeforeFailure = -1;
// Set by a failed allocation; a search that sees it ends without a path.
bool allocationFailed = false;

void FreeList(PathNode*& head) {
    PathNode* n = head;
    while (n) {
        PathNode* next = n->link;
        std::free(n);
        n = next;
    }
    head = nullptr;
}
}  // namespace

void PathManager::setStepTestForTests(StepTest test) { stepTest = test ? test : DefaultStepTest; }
void PathManager::setAllocationFailureForTests(int count) { allocationsBeforeFailure = count; }

void* PathManager::Calloc(unsigned long size) {
    void* p = nullptr;
    if (allocationsBeforeFailure != 0) p = std::calloc(1, size);
    if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
    if (!p) {
        ++allocationFailures;
        allocationFailed = true;
        ShowErrorBox("Failed to calloc memory.", "Oops.", 0);
    }
    return p;
}

PathNode* PathManager::NewNode() { return static_cast<PathNode*>(Calloc(sizeof(PathNode))); }

void PathManager::startup() {
    NVReport::message("PathManager::startup: begin.\n");
    autoWalk = PathAutoWalk{};
    openList = closedList = nullptr;
    std::free(propagationStack);
    propagationStack = static_cast<PropagationCell*>(Calloc(sizeof(PropagationCell)));
    started = 1;
}

void PathManager::shutdown() {
    NVReport::message("PathManager::shutdown: stopping.\n");
    FreeNodes();
    autoWalk = PathAutoWalk{};
    if (propagationStack) {
        while (PopPropagation()) {
        }
        std::free(propagationStack);
        propagationStack = nullptr;
    }
    started = 0;
}

void PathManager::FreeNodes() {
    // A walk over these nodes cannot outlive them.
    if (autoWalk.current || autoWalk.first) autoWalk = PathAutoWalk{};
    FreeList(openList);
    FreeList(closedList);
}

void PathManager::BeginAutoWalk(PathNode* goal, int facing) {
    if (!goal) {
        autoWalk.active = 0;
        return;
    }
    autoWalk.active = 1;
    autoWalk.current = goal;
    LinkWalkPath();
    PathNode* first = goal;
    while (first->parent) first = first->parent;
    autoWalk.current = autoWalk.first = first;
    autoWalk.x = first->x, autoWalk.y = first->y, autoWalk.z = first->z;
    autoWalk.direction = facing & 7;
}

void PathManager::CancelAutoWalk() {
    autoWalk.active = 0;
    FreeNodes();
}

float PathManager::Distance(int x, int y, int z) {
    const long long dx = x - goalX, dy = y - goalY, dz = z - goalZ;
    return float(std::sqrt(double(dx * dx + dy * dy + dz * dz)));
}

PathNode* PathManager::FindInList(PathNode* head, int x, int y, int z) {
    for (PathNode* n = head ? head->link : nullptr; n; n = n->link)
        if (n->x == x && n->y == y && n->z == z) return n;
    return nullptr;
}

void PathManager::AddToNeighbourSlots(PathNode* node, PathNode* neighbour) {
    for (PathNode*& slot : node->neighbours)
        if (!slot) {
            slot = neighbour;
            return;
        }
}

void PathManager::InsertIntoOpenList(PathNode* node) {
    // Before the first node whose f is not below its own: among equal f the newest comes first.
    PathNode* prev = openList;
    while (prev->link && prev->link->f < node->f) prev = prev->link;
    node->link = prev->link;
    prev->link = node;
}

bool PathManager::PushPropagation(PathNode* node) {
    if (!propagationStack) return false;
    auto* cell = static_cast<PropagationCell*>(Calloc(sizeof(PropagationCell)));
    if (!cell) return false;
    cell->node = node;
    cell->next = propagationStack->next;
    propagationStack->next = cell;
    return true;
}

PathNode* PathManager::PopPropagation() {
    if (!propagationStack || !propagationStack->next) return nullptr;
    PropagationCell* cell = propagationStack->next;
    propagationStack->next = cell->next;
    PathNode* node = cell->node;
    std::free(cell);
    return node;
}

PathNode* PathManager::FindPath(int sx, int sy, int sz, int gx, int gy, int gz, int maxNodes, int tolerance) {
    ++searches;
    FreeNodes(); // the previous search's nodes would otherwise be lost
    expansions = 0;
    allocationFailed = false;
    goalX = gx, goalY = gy, goalZ = gz;

    openList = NewNode();
    if (!openList) return nullptr;
    closedList = NewNode();
    if (!closedList) return nullptr;
    PathNode* start = NewNode();
    if (!start) return nullptr;
    start->x = sx, start->y = sy, start->z = sz;
    start->g = 0;
    start->h = Distance(sx, sy, sz);
    start->f = start->h;
    openList->link = start;

    for (;;) {
        PathNode* n = openList->link;
        if (!n) return nullptr;
        openList->link = n->link;
        n->link = closedList->link;
        closedList->link = n;

        if (++expansions > maxNodes || expansions > kMaxExpansions) return nullptr;
        if (gx >= n->x - tolerance && gx <= n->x + tolerance && gy >= n->y - tolerance && gy <= n->y + tolerance &&
            gz >= n->z - kAltitudeTolerance && gz <= n->z + kAltitudeTolerance)
            return n;
        ExpandNode(n);
        if (allocationFailed) return nullptr; // a node is missing: end without a path
    }
}

void PathManager::ExpandNode(PathNode* n) {
    // The search looks at cells beyond the map edge as they are: it does not wrap.
    for (int d = 0; d < 8; ++d) {
        const int tx = n->x + directionOffsetX[d], ty = n->y + directionOffsetY[d];
        int newZ = 0;
        if (!stepTest(tx, ty, n->z, d, newZ)) continue;
        if (d & 1) {
            // A diagonal needs both straight neighbours passable.
            const int left = d - 1, right = (d + 1) & 7;
            int sideZ = 0;
            if (!stepTest(n->x + directionOffsetX[left], n->y + directionOffsetY[left], n->z, left, sideZ)) continue;
            if (!stepTest(n->x + directionOffsetX[right], n->y + directionOffsetY[right], n->z, right, sideZ))
                continue;
        }
        AddNeighbour(n, tx, ty, newZ);
    }
}

void PathManager::AddNeighbour(PathNode* n, int x, int y, int z) {
    const float g = float(int(n->g) + 1);
    if (PathNode* open = FindInList(openList, x, y, z)) {
        AddToNeighbourSlots(n, open);
        if (g < open->g) {
            open->g = g;
            open->f = g + open->h;
            open->parent = n; // keeps its place: the open list is not re-sorted
        }
        return;
    }
    if (PathNode* closed = FindInList(closedList, x, y, z)) {
        AddToNeighbourSlots(n, closed);
        if (g < closed->g) {
            closed->g = g;
            closed->f = g + closed->h;
            closed->parent = n;
            PropagateCost(closed);
        }
        return;
    }
    PathNode* node = NewNode();
    if (!node) return;
    node->parent = n;
    node->x = x, node->y = y, node->z = z;
    node->g = g;
    node->h = Distance(x, y, z);
    node->f = g + node->h;
    InsertIntoOpenList(node);
    AddToNeighbourSlots(n, node);
}

void PathManager::PropagateCost(PathNode* m) {
    auto improve = [](PathNode* from) {
        const float g = float(int(from->g) + 1);
        for (PathNode* nb : from->neighbours) {
            if (!nb || !(g < nb->g)) continue;
            nb->parent = from;
            nb->g = g;
            nb->f = g + nb->h;
            PushPropagation(nb);
        }
    };
    improve(m);
    while (PathNode* q = PopPropagation()) improve(q);
}
