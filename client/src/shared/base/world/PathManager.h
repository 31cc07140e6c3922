#pragma once
#include <cstdint>

// One visited cell of a path search, entered at altitude z. Nodes are allocated zero-filled one
// at a time and live until PathManager::FreeNodes.
struct PathNode {
    float f;  // g + h: the open list is ordered by it
    float h;  // straight-line distance to the goal in three dimensions
    float g;  // steps from the start (always whole; straight and diagonal steps cost 1)
    int32_t x, y, z;
    int32_t direction;     // written by the path walker: the step from this node to the next
    PathNode* parent;      // the node it is reached from (null for the start)
    PathNode* next;        // the node after it on a found path (LinkWalkPath)
    PathNode* neighbours[8]; // nodes reached from this one, filled from the first empty slot
    PathNode* link;        // next node of the open or the closed list
    int32_t heapIndex;     // place in the open heap; -1 once closed
    uint32_t order;        // when it was opened: among equal f the newest is taken first
    float key;             // f when it was opened: its place in the open heap
};

// The path being walked, shared with the walking code, the follow logic and the path walker.
struct PathAutoWalk {
    int32_t active = 0;
    PathNode* current = nullptr;
    PathNode* first = nullptr;
    int32_t x = 0, y = 0, z = 0;
    int32_t direction = 0;
};

// A* search over the map's cells for a walkable path of the player. Every step of the search
// asks the walking rules (CanStepTo), so a path obeys exactly the rules of the player's steps.
class PathManager {
public:
    static constexpr int kMaxExpansions = 5000;
    static constexpr int kAltitudeTolerance = 8;

    static void startup();
    static void shutdown();

    // The goal node (the path is the chain of parent links back to the start), or null when no
    // path is found within maxNodes expansions (and never more than 5000). The goal is reached
    // within `tolerance` cells in x and y and 8 in altitude. A search first frees the nodes of
    // the one before it (and forgets the walk that used them).
    static PathNode* FindPath(int sx, int sy, int sz, int gx, int gy, int gz, int maxNodes, int tolerance);
    // Frees every node of both lists, the head nodes included, and forgets both lists.
    static void FreeNodes();

    // Starts walking the path that ends at goal (a node of the last search): links it forward,
    // makes its first node the current one, the walk's position that node's and its direction
    // the player's facing.
    static void BeginAutoWalk(PathNode* goal, int facing);
    // Stops a walk and frees the nodes of the search.
    static void CancelAutoWalk();

    // The steps of the search, callable on their own.
    static void ExpandNode(PathNode* node);
    static void AddNeighbour(PathNode* node, int x, int y, int z);
    static void PropagateCost(PathNode* node);

    // The step test: CanStepTo unless a test puts its own in (null restores it).
    using StepTest = bool (*)(int x, int y, int z, int dir, int& newZ);
    static void setStepTestForTests(StepTest test);
    // Lets `count` more allocations succeed and fails every one after them (-1: none fails), for tests.
    static void setAllocationFailureForTests(int count);

    static inline PathAutoWalk autoWalk;
    // The open nodes are a binary heap on (f, newest first); between searches the open list
    // also links them in the order they would be taken.
    static inline PathNode* openList = nullptr;   // head node; its link starts the list
    static inline PathNode* closedList = nullptr; // head node; a stack pushed at its head
    static inline int expansions = 0;
    static inline int searches = 0;
    static inline int allocationFailures = 0;
    static inline int started = 0;

    // The cost propagation stack: the head cell's `next` is the top.
    struct PropagationCell {
        PathNode* node;
        PropagationCell* next;
    };
    static inline PropagationCell* propagationStack = nullptr;

private:
    static PathNode* NewNode();
    static void* Calloc(unsigned long size);
    static float Distance(int x, int y, int z);
    static PathNode* FindNode(int x, int y, int z);
    static void AddToNeighbourSlots(PathNode* node, PathNode* neighbour);
    static void InsertIntoOpenList(PathNode* node);
    static PathNode* TakeFromOpenList();
    // A node's f went down: it moves up the heap (no-op for a node not in it).
    static void Reopen(PathNode* node);
    static void LinkOpenList();
    static bool PushPropagation(PathNode* node);
    static PathNode* PopPropagation();

    static inline int goalX = 0, goalY = 0, goalZ = 0;
};
