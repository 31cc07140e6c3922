/*
 * Searches for a walkable path with A* and hands the result to the walking code. FindPath takes
 * the best open node, moves it to the closed list and lets ExpandNode test its eight neighbours;
 * AddNeighbour creates a node or lowers the cost of a known one, and PropagateCost carries a
 * closed node's gain onward. BeginAutoWalk then follows the parent links back to the start. The
 * state is static and shared, so one search's nodes exist at a time, and they stay valid until
 * FreeNodes runs.
 */
#include "world/PathManager.h"

#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "world/CMobile.h"
#include "world/PlayerWalk.h"
#include "windows/WalkPathStep.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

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

// The open heap: the node taken next has the lowest f, the newest among equals.
std::vector<PathNode*> heap;
uint32_t opened = 0;
// While set, InsertIntoOpenList skips LinkOpenList, which would sort the whole heap for every new
// node.
bool searching = false;

// With equal keys the higher order wins: of two nodes with key 7, number 5 is taken before number
// 3. Numbers are unique within a search, so ties cannot remain.
bool Before(const PathNode* a, const PathNode* b) { return a->key < b->key || (a->key == b->key && a->order > b->order); }

void Place(size_t i, PathNode* n) {
    heap[i] = n;
    n->heapIndex = int32_t(i);
}

void SiftUp(size_t i) {
    PathNode* n = heap[i];
    while (i > 0) {
        const size_t parent = (i - 1) / 2;
        if (!Before(n, heap[parent])) break;
        Place(i, heap[parent]);
        i = parent;
    }
    Place(i, n);
}

// The children of slot i are 2i + 1 and 2i + 2, so slot 1 has 3 and 4. The child that comes first
// moves up; picking the other would leave a parent behind its child.
void SiftDown(size_t i) {
    PathNode* n = heap[i];
    const size_t count = heap.size();
    for (;;) {
        size_t child = 2 * i + 1;
        if (child >= count) break;
        if (child + 1 < count && Before(heap[child + 1], heap[child])) ++child;
        if (!Before(heap[child], n)) break;
        Place(i, heap[child]);
        i = child;
    }
    Place(i, n);
}

// Every node of a search by its cell and altitude, open or closed.
struct CellKey {
    int32_t x, y, z;
    bool operator==(const CellKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct CellHash {
    // Going through uint32_t turns -1 into 0xFFFFFFFF without sign extension; the last fold mixes
    // the upper half in, so a 32-bit size_t does not lose it.
    size_t operator()(const CellKey& k) const {
        uint64_t h = uint64_t(uint32_t(k.x)) * 0x9E3779B97F4A7C15ull;
        h ^= uint64_t(uint32_t(k.y)) * 0xC2B2AE3D27D4EB4Full + (h >> 29);
        h ^= uint64_t(uint32_t(k.z)) * 0x165667B19E3779F9ull + (h >> 31);
        return size_t(h ^ (h >> 32));
    }
};
std::unordered_map<CellKey, PathNode*, CellHash> nodesByCell;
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

PathNode* PathManager::NewNode() {
    auto* n = static_cast<PathNode*>(Calloc(sizeof(PathNode)));
    // Zero would name the top of the heap.
    if (n) n->heapIndex = -1;
    return n;
}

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
        // Only the head leads to the other cells, so they go before it. The popped pointers are
        // not followed: FreeNodes has already freed those nodes.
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
    // The heap holds every open node; the open list's links may lag behind it.
    for (PathNode* n : heap) std::free(n);
    heap.clear();
    // Only the head node is freed here: its links lead to heap nodes that are already gone.
    std::free(openList);
    openList = nullptr;
    FreeList(closedList);
    nodesByCell.clear();
}

void PathManager::BeginAutoWalk(PathNode* goal, int facing) {
    if (!goal) {
        autoWalk.active = 0;
        return;
    }
    autoWalk.active = 1;
    // LinkWalkPath takes no argument; current holds the goal when it is called and is set to the
    // start afterwards.
    autoWalk.current = goal;
    LinkWalkPath();
    PathNode* first = goal;
    while (first->parent) first = first->parent;
    autoWalk.current = autoWalk.first = first;
    autoWalk.x = first->x, autoWalk.y = first->y, autoWalk.z = first->z;
    autoWalk.direction = facing & 7;
}

void PathManager::CancelAutoWalk() {
    // FreeNodes resets the walk only if it holds a node, so active is cleared here in any case.
    autoWalk.active = 0;
    FreeNodes();
}

float PathManager::Distance(int x, int y, int z) {
    // An offset of (3, 4, 0) gives 5. Diagonal steps cost 1, so h can exceed the steps left: (3,
    // 3, 0) gives about 4.24 for three steps.
    const long long dx = x - goalX, dy = y - goalY, dz = z - goalZ;
    return float(std::sqrt(double(dx * dx + dy * dy + dz * dz)));
}

PathNode* PathManager::FindNode(int x, int y, int z) {
    const auto it = nodesByCell.find(CellKey{x, y, z});
    return it == nodesByCell.end() ? nullptr : it->second;
}

void PathManager::AddToNeighbourSlots(PathNode* node, PathNode* neighbour) {
    for (PathNode*& slot : node->neighbours)
        if (!slot) {
            slot = neighbour;
            return;
        }
}

void PathManager::InsertIntoOpenList(PathNode* node) {
    node->order = ++opened;
    // The heap compares this copy, so changing f later cannot break its order.
    node->key = node->f;
    heap.push_back(node);
    SiftUp(heap.size() - 1);
    nodesByCell[CellKey{node->x, node->y, node->z}] = node;
    if (!searching) LinkOpenList();
}

PathNode* PathManager::TakeFromOpenList() {
    if (heap.empty()) return nullptr;
    PathNode* top = heap.front();
    PathNode* last = heap.back();
    heap.pop_back();
    // If the node taken was the only one, last is that same node and must not go back in.
    if (!heap.empty()) {
        Place(0, last);
        SiftDown(0);
    }
    top->heapIndex = -1;
    return top;
}

void PathManager::Reopen(PathNode* node) {
    (void)node;
}

void PathManager::LinkOpenList() {
    if (!openList) return;
    std::vector<PathNode*> order(heap);
    std::sort(order.begin(), order.end(), Before);
    PathNode* prev = openList;
    for (PathNode* n : order) prev = prev->link = n;
    prev->link = nullptr;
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
    opened = 0;
    searching = true;
    InsertIntoOpenList(start);

    PathNode* found = nullptr;
    for (;;) {
        PathNode* n = TakeFromOpenList();
        if (!n) break;
        // Closing the node before the goal test makes the closed list own the found node too, so
        // FreeNodes reaches it.
        n->link = closedList->link;
        closedList->link = n;

        // With maxNodes 100 the 101st node taken ends the search, even if it is the goal.
        if (++expansions > maxNodes || expansions > kMaxExpansions) break;
        // With tolerance 1 and gx 10, a node at x 9, 10 or 11 matches. A start already in range is
        // returned itself, without a parent.
        if (gx >= n->x - tolerance && gx <= n->x + tolerance && gy >= n->y - tolerance && gy <= n->y + tolerance &&
            gz >= n->z - kAltitudeTolerance && gz <= n->z + kAltitudeTolerance) {
            found = n;
            break;
        }
        ExpandNode(n);
        if (allocationFailed) break; // a node is missing: end without a path
    }
    searching = false;
    LinkOpenList();
    return found;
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
            // For direction 7 the sides are 6 and 0. Their altitudes are not used; only
            // passability counts.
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
    if (PathNode* known = FindNode(x, y, z)) {
        // Linked even when the cost is no better, so that a later gain of n can reach it through
        // PropagateCost.
        AddToNeighbourSlots(n, known);
        // Strictly less: with n at 4 the new cost is 5, which replaces 7 but not 5.
        if (!(g < known->g)) return;
        known->g = g;
        known->f = g + known->h;
        known->parent = n;
        if (known->heapIndex >= 0) Reopen(known); // open: it moves up by its new f
        else PropagateCost(known);               // closed: the gain spreads on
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

// Uses an explicit stack instead of recursion. A node is pushed only when its whole-number g
// falls, so cycles in the neighbour links cannot loop forever. If m fell from 9 to 5, a neighbour
// at 10 becomes 6 and one behind it at 11 becomes 7.
void PathManager::PropagateCost(PathNode* m) {
    auto improve = [](PathNode* from) {
        const float g = float(int(from->g) + 1);
        for (PathNode* nb : from->neighbours) {
            if (!nb || !(g < nb->g)) continue;
            nb->parent = from;
            nb->g = g;
            nb->f = g + nb->h;
            Reopen(nb);
            PushPropagation(nb);
        }
    };
    improve(m);
    while (PathNode* q = PopPropagation()) improve(q);
}
