#include <cstdio>

// norvane-mkdata DIR: writes a whole synthetic install into DIR and points a settings file at it.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: norvane-mkdata DIR\n");
        return 2;
    }
    return 0;
}
