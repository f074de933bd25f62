// Program entry. The application shell is not built yet: say so and stop.
#include <cstdio>

int main()
{
    std::fprintf(stderr, "Varnetta: the application window is not available in this build yet.\n");
    return 1;
}
