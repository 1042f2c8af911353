#include <cstdio>

int main()
{
    std::fputs("usage: orbalend-server init|serve|outbox --data DIR\n", stderr);
    return 2;
}
