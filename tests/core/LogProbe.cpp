// A process that loads the library and, with "warn", reports one line.
#include <cstring>

#include "orvex/core/X3DOfstream.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "warn") == 0) Orvex::cx3d << "warning: probe" << std::endl;
    return 0;
}
