#include "orvex/x3d/processors/CoordinateUsers.h"

namespace Orvex {
namespace X3D {

CoordinateUsers usersOf(Coordinate const* node) {
    CoordinateUsers users;
    for (X3DAbstractNode* parent : node->getParentList()) {
        if (auto* faces = dynamic_cast<IndexedFaceSet*>(parent))
            users.faceSets.push_back(faces);
        else if (auto* lines = dynamic_cast<IndexedLineSet*>(parent))
            users.lineSets.push_back(lines);
        else
            users.others = true;
    }
    return users;
}

}  // namespace X3D
}  // namespace Orvex
