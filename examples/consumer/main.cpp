// An application outside the source tree, built against an installed Orvex.
#include <iostream>

#include "orvex/orvex.h"

int main() {
    Orvex::MFVec3f points(Orvex::SFString("0 0 0, 2 4 6"));
    std::cout << Orvex::toSFString(Orvex::BBox(points).getCenter()) << std::endl;
    return 0;
}
