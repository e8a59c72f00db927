#include "orvex/x3d/processors/SharedCoordComputer.h"

#include "orvex/kernel/ProcessorSupport.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Grouping.h"

namespace Orvex {
namespace X3D {

namespace {

bool isFrame(X3DAbstractNode* node) {
    return dynamic_cast<Transform*>(node) != nullptr || dynamic_cast<Scene*>(node) != nullptr;
}

}  // namespace

SharedCoordComputerStateVariables::~SharedCoordComputerStateVariables() = default;

SharedCoordComputerStateVariables::FrameMap& SharedCoordComputerStateVariables::find(
    std::vector<IndexedFaceSet*> const& sets) {
    frameMap_.clear();
    entryOf_.clear();
    for (IndexedFaceSet* set : sets) pfind(set, set);
    return frameMap_;
}

void SharedCoordComputerStateVariables::pfind(IndexedFaceSet* set, X3DAbstractNode* node) {
    for (X3DAbstractNode* parent : node->getParentList()) {
        if (!isFrame(parent)) {
            pfind(set, parent);
            continue;
        }
        auto found = entryOf_.find(set);
        if (found == entryOf_.end()) {
            found = entryOf_.emplace(set, frameMap_.size()).first;
            frameMap_.emplace_back(set, Frames());
        }
        Frames& entry = frameMap_[found->second].second;
        entry.assigned = false;
        entry.frames.push_back(parent);
    }
}

SharedCoordComputerRenderingVisitor::SharedCoordComputerRenderingVisitor() {
    defineEnterFunction(&enterCoordinate);
}

void SharedCoordComputerRenderingVisitor::enterCoordinate(Coordinate* node) {
    SharedCoordComputerStateVariables* s = stateOf<SharedCoordComputerStateVariables>();
    if (s->getNode(node)) return;
    s->addNode(node);

    // Only face sets count: other users keep the node whatever the sets do.
    std::vector<IndexedFaceSet*> const sets = usersOf(node).faceSets;
    if (sets.size() <= 1) return;

    SharedCoordComputerStateVariables::FrameMap& map = s->find(sets);
    X3DAbstractNode* const original = node;
    for (auto& entry : map) entry.first->removeChild(original);

    bool first = true;
    for (std::size_t i = 0; i < map.size(); ++i) {
        if (map[i].second.assigned) continue;
        X3DAbstractNode* c = original;
        if (!first) {
            c = node->clone();
            c->setName(SFString());
        }
        first = false;
        map[i].first->setChild(c);
        MFAbstractNode const& frames = map[i].second.frames;
        if (frames.size() != 1) continue;
        for (std::size_t j = i + 1; j < map.size(); ++j) {
            auto& later = map[j].second;
            if (!later.assigned && later.frames.size() == 1 && later.frames[0] == frames[0]) {
                map[j].first->setChild(c);
                later.assigned = true;
            }
        }
    }
}

SharedCoordComputer::SharedCoordComputer() {
    setGraphTraversal(newTraversal({new SharedCoordComputerRenderingVisitor()}));
}

SharedCoordComputer::~SharedCoordComputer() = default;

void SharedCoordComputer::compute(X3DAbstractNode* node) {
    if (getGraphTraversal()) getGraphTraversal()->traverse(node);
    stateOf<SharedCoordComputerStateVariables>()->finish();
}

}  // namespace X3D
}  // namespace Orvex
