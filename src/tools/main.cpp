// kordalmen-db: database administration and the T-SQL shell.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::puts("usage: kordalmen-db [--home DIR] init|demo|sql ...");
        return argc < 2 ? 2 : 0;
    }
    std::fprintf(stderr, "kordalmen-db: unknown command '%s'\n", argv[1]);
    return 2;
}
