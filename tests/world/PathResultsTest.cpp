// The path search over a table of maps: each search's answer (goal cell, cost, the steps of the
// path and the nodes it expanded) is held against the answer the search gave before its open
// list became a heap, so a faster search finds exactly the same paths. The number of nodes it
// expands may differ by a few where a node already listed got cheaper (it keeps its place by
// the cost it was listed with, where the list let later nodes pass it by its new cost).
#include "world/PathManager.h"

#include "core/NVReport.h"
#include "world/CMobile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A map of cells: -1 blocked, else the floor's altitude. A step may climb or drop at most 10.
struct Map {
    int w = 0, h = 0;
    std::vector<int> z;
};
Map gMap;

bool MapStep(int x, int y, int z, int, int& newZ) {
    if (x < 0 || y < 0 || x >= gMap.w || y >= gMap.h) return false;
    const int c = gMap.z[size_t(y) * gMap.w + x];
    if (c < 0 || std::abs(c - z) > 10) return false;
    newZ = c;
    return true;
}

// Walls at the given density (percent), hills of altitude steps of `climb`, from a fixed seed.
Map RandomMap(int w, int h, uint32_t seed, int wallPercent, int climb) {
    Map m;
    m.w = w, m.h = h;
    m.z.assign(size_t(w) * h, 0);
    uint32_t s = seed;
    auto next = [&s] { return s = s * 1103515245u + 12345u, (s >> 16) & 0x7FFF; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int& c = m.z[size_t(y) * w + x];
            if (int(next() % 100) < wallPercent) c = -1;
            else if (climb) c = int(next() % 4) * climb;
        }
    return m;
}

// Rows of text: '#' blocked, '.' floor at 0, 'a'..'z' floor at 4 x (letter - 'a' + 1).
Map TextMap(const std::vector<std::string>& rows) {
    Map m;
    m.h = int(rows.size());
    m.w = int(rows[0].size());
    for (const std::string& r : rows)
        for (char c : r) m.z.push_back(c == '#' ? -1 : c == '.' ? 0 : 4 * (c - 'a' + 1));
    return m;
}

// The answer as one line: "none e=N" or "x,y,z g=G e=N d=<directions from the start>".
std::string Answer(const PathNode* goal) {
    if (!goal) return "none e=" + std::to_string(PathManager::expansions);
    std::string dirs;
    for (const PathNode* n = goal; n->parent; n = n->parent) {
        int d = 0;
        while (d < 8 && (n->parent->x + directionOffsetX[d] != n->x || n->parent->y + directionOffsetY[d] != n->y)) ++d;
        dirs.insert(dirs.begin(), char('0' + d));
    }
    return std::to_string(goal->x) + "," + std::to_string(goal->y) + "," + std::to_string(goal->z) +
           " g=" + std::to_string(int(goal->g)) + " e=" + std::to_string(PathManager::expansions) + " d=" + dirs;
}

// The answer without its " e=N" part, and N.
std::string WithoutExpansions(const std::string& a) {
    const size_t e = a.find(" e=");
    if (e == std::string::npos) return a;
    const size_t end = a.find(' ', e + 1);
    return a.substr(0, e) + (end == std::string::npos ? "" : a.substr(end));
}
int Expansions(const std::string& a) {
    const size_t e = a.find(" e=");
    return e == std::string::npos ? -1 : std::atoi(a.c_str() + e + 3);
}

struct Case {
    const char* name;
    Map map;
    int sx, sy, sz, gx, gy, gz, limit, tolerance;
};

std::vector<Case> Cases() {
    const std::vector<std::string> uTrap = {
        "..............................",
        "..............................",
        ".........##########...........",
        "..................#...........",
        "..................#...........",
        "..................#...........",
        "..................#...........",
        ".........##########...........",
        "..............................",
        ".............................."};
    const std::vector<std::string> maze = {
        "..#.......#.........",
        "..#.####..#.######..",
        "..#....#..#......#..",
        "..####.#..######.#..",
        ".......#.........#..",
        "########.#########..",
        "...................."};
    const std::vector<std::string> hills = {
        "....aaaabbbbccccdddd",
        "....aaaabbbbccccdddd",
        "....aaaa####ccccdddd",
        "....aaaabbbbcccc####",
        "........bbbbccccdddd",
        "aaaaaaaaaaaaaaaaaaaa"};
    std::vector<Case> c = {
        {"open field", RandomMap(40, 40, 1, 0, 0), 2, 3, 0, 33, 27, 0, 500, 0},
        {"open field, tolerance 2", RandomMap(40, 40, 1, 0, 0), 2, 3, 0, 33, 27, 0, 500, 2},
        {"u trap", TextMap(uTrap), 3, 5, 0, 27, 5, 0, 500, 0},
        {"u trap from inside", TextMap(uTrap), 12, 4, 0, 27, 5, 0, 500, 0},
        {"maze", TextMap(maze), 0, 0, 0, 9, 4, 0, 500, 0},
        {"maze, tolerance 1", TextMap(maze), 0, 0, 0, 9, 4, 0, 500, 1},
        {"hills", TextMap(hills), 0, 0, 0, 19, 0, 16, 500, 0},
        {"hills, goal too high", TextMap(hills), 0, 0, 0, 19, 0, 30, 500, 0},
        {"node limit", RandomMap(40, 40, 1, 0, 0), 2, 3, 0, 33, 27, 0, 20, 0},
        {"the full limit, goal walled off", RandomMap(150, 150, 3, 10, 0), 75, 75, 0, 300, 300, 0, 5000, 0},
        {"long way round, near the limit", RandomMap(150, 150, 5, 20, 0), 2, 2, 0, 140, 145, 0, 5000, 1},
    };
    const uint32_t seeds[] = {7, 11, 23, 42, 99, 1234, 5150, 65535};
    for (uint32_t seed : seeds) {
        c.push_back({"walls 25%", RandomMap(60, 60, seed, 25, 0), 1, 1, 0, 55, 50, 0, 5000, 0});
        c.push_back({"walls 15% and hills", RandomMap(60, 60, seed, 15, 6), 3, 50, 0, 50, 4, 0, 5000, 1});
        c.push_back({"walls 35%", RandomMap(50, 50, seed, 35, 0), 25, 25, 0, 45, 5, 0, 2000, 0});
    }
    return c;
}

// The answers of the list-based search, recorded by a run of it before the change, in the
// order of Cases().
const char* const kRecorded[] = {

    "33,27,0 g=31 e=32 d=3333333333333333333333332222222",
    "31,27,0 g=29 e=30 d=33333333333333333333333322222",
    "27,5,0 g=24 e=97 d=223332222222222211122222",
    "27,5,0 g=25 e=77 d=5665442222222222211122222",
    "9,4,0 g=25 e=31 d=3444222220066600222223444",
    "9,3,0 g=24 e=30 d=344422222006660022222344",
    "19,0,16 g=19 e=36 d=2222222222222222222",
    "none e=112",
    "none e=21",
    "none e=5001",
    "140,144,0 g=195 e=738 d=234344244244433444442322322333443322233333443444332223434433222243343324434432223343334433334433232243222322422233334343434434332324433324333354434332432233433422233233323333322322323334443322224",
    "55,50,0 g=70 e=170 d=4233333333334242223444443333223323343444333324332442223332234322223322",
    "none e=12",
    "45,5,0 g=43 e=343 d=0102222222222222221020060010112200000000664",
    "55,50,0 g=78 e=329 d=444434221012234443223233233332334333344442244333231223442344432333434332334221",
    "none e=123",
    "45,5,0 g=44 e=278 d=22442211322122100600220220222200700070000012",
    "none e=2657",
    "none e=978",
    "45,5,0 g=30 e=62 d=222200210100020111021221011201",
    "55,50,0 g=71 e=218 d=34343234442333433322223322334333343332332212223334424433344332232444223",
    "none e=52",
    "45,5,0 g=40 e=374 d=2000001201000700000212200102220223322322",
    "55,50,0 g=81 e=574 d=312122432234222222443443322223233223344223344234233423424433233233445443342444442",
    "none e=190",
    "none e=1485",
    "none e=2697",
    "49,4,6 g=102 e=1672 d=000001212323243221110000100020100020106666001022206002132222000112131211006022422344222222002700010002",
    "45,5,0 g=36 e=128 d=220221210220176001112222202012002000",
    "55,50,0 g=78 e=673 d=354443333234343343332202232222122333222332233233344442244332235444323342234442",
    "49,3,0 g=113 e=1146 d=00200112000020270223222200110107700020066700066000020224221222242222221212020120032110001223542222201066060012334",
    "none e=1400",
    "55,50,0 g=77 e=853 d=33444433443333243342233332221222332233432444224423332243444422324322122334443",
    "none e=1",
    "none e=1369",
};

TEST(PathResultsTest, EveryMapOfTheTableGivesTheRecordedPath) {
    NVReport::setSink([](NVReportLevel, const std::string&) {});
    PathManager::startup();
    PathManager::setStepTestForTests(MapStep);
    const std::vector<Case> cases = Cases();
    ASSERT_EQ(cases.size(), std::size(kRecorded));
    for (size_t index = 0; index < cases.size(); ++index) {
        const Case& c = cases[index];
        gMap = c.map;
        // Start cells are made floor at the start's altitude so every search begins.
        gMap.z[size_t(c.sy) * gMap.w + c.sx] = c.sz;
        const std::string got = Answer(PathManager::FindPath(c.sx, c.sy, c.sz, c.gx, c.gy, c.gz, c.limit, c.tolerance));
        const std::string want = kRecorded[index];
        EXPECT_EQ(WithoutExpansions(got), WithoutExpansions(want)) << "case " << index << " (" << c.name << ")";
        const int gotE = Expansions(got), wantE = Expansions(want);
        EXPECT_LE(std::abs(gotE - wantE), 1 + wantE / 100) << "case " << index << " (" << c.name << ")";
        if (std::getenv("NV_PRINT_PATHS")) std::printf("RECORD \"%s\",\n", got.c_str());
    }
    PathManager::setStepTestForTests(nullptr);
    PathManager::shutdown();
    NVReport::setSink(nullptr);
}

}  // namespace
