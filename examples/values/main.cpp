// Prints the X3D text forms of a few field values read from attribute text.
#include <iostream>

#include "orvex/orvex.h"

int main() {
    using namespace Orvex;
    MFVec3f points(SFString("0 0 0, 1 0 0, 1 1 0, 0 1 0"));
    MFInt32 faces(SFString("0 1 2 3 -1"));
    SFRotation turn(SFString("0 1 0 1.5708"));
    BBox box(points);
    std::cout << "point: " << toSFString(points) << "\n"
              << "coordIndex: " << toSFString(faces) << "\n"
              << "rotation: " << toSFString(turn) << "\n"
              << "bboxCenter: " << toSFString(box.getCenter()) << "\n"
              << "bboxSize: " << toSFString(box.getSize()) << "\n"
              << "matrix of the rotation:\n"
              << SFMatrix34f::rotation(turn.angle, SFVec3f(turn.x, turn.y, turn.z));
    return 0;
}
