// Placeholder until the program lands: prints the version.
#include <cstdio>
int main() { std::puts("palmclash " PALMCLASH_VERSION); return 0; }
