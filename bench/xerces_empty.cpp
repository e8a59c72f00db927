// The parser's floor: Xerces-C SAX2 with a handler that does nothing, the reader set
// up as the library's loader sets it up.
#include <cstdio>
#include <xercesc/sax2/DefaultHandler.hpp>

#include "xerces_setup.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    xercesc::DefaultHandler handler;
    return BenchXerces::parse(argv[1], handler) ? 0 : 1;
}
