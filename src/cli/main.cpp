#include <cstdio>

int main(int, char**) {
    std::fputs("usage: vantorix-cli COMMAND ...\n", stderr);
    return 2;
}
