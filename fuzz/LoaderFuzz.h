// The body the loader fuzz targets share; each names its reader.
#ifndef ORVEX_FUZZ_LOADERFUZZ_H
#define ORVEX_FUZZ_LOADERFUZZ_H

#include "FuzzSupport.h"
#include "orvex/kernel/MemReleaser.h"
#include "orvex/x3d/io/InlineLoader.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/io/SceneSaver.h"
#include "orvex/x3d/processors/BBoxUpdater.h"
#include "orvex/x3d/processors/CoordMerger.h"
#include "orvex/x3d/processors/SharedCoordComputer.h"
#include "orvex/x3d/processors/WorldCoordTranslator.h"

namespace OrvexFuzz {

/// Loads the input with and without validation, saves and releases the scene, then loads
/// it again through the inline loader and every X3D processor.
template <class LoaderT>
int fuzzLoader(uint8_t const* data, size_t size) {
    using namespace Orvex;
    static LoaderT loader;
    std::string const file = writeInput(data, size);
    X3D::Scene* scene = loader.load(file.c_str(), false);
    MemReleaser().release(loader.load(file.c_str(), true));
    if (scene) X3D::SceneSaver().saveAs(scene, workDir() + "/saved.x3d");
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

}  // namespace OrvexFuzz

#endif
