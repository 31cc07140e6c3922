#include <cstdio>

// norvane-testshard: the scripted loopback login and game server.
int main() {
    std::fprintf(stderr, "norvane-testshard: nothing scripted yet\n");
    return 0;
}
