// The fast loader (pugixml reader) on arbitrary bytes, with and without validation; the
// scene is saved and released, and a second load goes through the inline loader and every
// X3D processor.
#include "FuzzSupport.h"
#include "orvex/kernel/MemReleaser.h"
#include "orvex/x3d/io/InlineLoader.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/io/SceneSaver.h"
#include "orvex/x3d/processors/BBoxUpdater.h"
#include "orvex/x3d/processors/CoordMerger.h"
#include "orvex/x3d/processors/SharedCoordComputer.h"
#include "orvex/x3d/processors/WorldCoordTranslator.h"

using namespace Orvex;

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static X3D::FastLoader loader;
    std::string const file = OrvexFuzz::writeInput(data, size);
    X3D::Scene* scene = loader.load(file.c_str(), false);
    MemReleaser().release(loader.load(file.c_str(), true));
    if (scene) X3D::SceneSaver().saveAs(scene, OrvexFuzz::workDir() + "/saved.x3d");
    MemReleaser().release(scene);
    if (!(scene = loader.load(file.c_str(), false))) return 0;
    X3D::InlineLoader().load(scene, true);
    X3D::BBoxUpdater().update(scene, true);
    X3D::CoordMerger().merge(scene);
    X3D::SharedCoordComputer().compute(scene);
    X3D::WorldCoordTranslator().translate(scene);
    MemReleaser().release(scene);
    return 0;
}
