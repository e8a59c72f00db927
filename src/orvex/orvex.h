#ifndef ORVEX_ORVEX_H
#define ORVEX_ORVEX_H

// Umbrella header: every public header of the library except the Xerces-C parser layer
// (XercesLoader.h, XercesFileElement.h), which applications that extend the parser include
// themselves, so that this header compiles without Xerces-C's headers.

#include "orvex/core/BBox.h"
#include "orvex/core/ChildSlots.h"
#include "orvex/core/MFTypes.h"
#include "orvex/core/Profile.h"
#include "orvex/core/SFMatrix34f.h"
#include "orvex/core/SFString.h"
#include "orvex/core/SFTypes.h"
#include "orvex/core/X3DOfstream.h"

// Node model and processing framework
#include "orvex/core/SFType.h"
#include "orvex/core/X3DAbstractNode.h"
#include "orvex/core/X3DActor.h"
#include "orvex/core/X3DComponent.h"
#include "orvex/kernel/AbstractVisitor.h"
#include "orvex/kernel/BuilderStateVariables.h"
#include "orvex/kernel/Cloner.h"
#include "orvex/kernel/GraphTester.h"
#include "orvex/kernel/GraphTraversal.h"
#include "orvex/kernel/MemReleaser.h"
#include "orvex/kernel/ProcessorSupport.h"
#include "orvex/kernel/Progress.h"
#include "orvex/kernel/StateVariables.h"
#include "orvex/kernel/Visitor.h"
#include "orvex/kernel/Walker.h"
#include "orvex/kernel/X3DComponentVisitor.h"
#include "orvex/kernel/X3DFunction.h"
#include "orvex/kernel/X3DProcessor.h"

// X3D node bases, core and grouping nodes
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/X3DFileElement.h"
#include "orvex/x3d/X3DNode.h"

// X3D geometry, rendering, shape and texturing nodes
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/Texturing.h"

// X3D interpolation, lighting, navigation, networking and NURBS nodes
#include "orvex/x3d/EnvironmentalEffects.h"
#include "orvex/x3d/Interpolation.h"
#include "orvex/x3d/Lighting.h"
#include "orvex/x3d/NURBS.h"
#include "orvex/x3d/Navigation.h"
#include "orvex/x3d/Networking.h"
#include "orvex/x3d/X3DSensorNode.h"

// X3D CAD geometry nodes (the extended node types)
#include "orvex/x3d/CADGeometry.h"

// X3D planar geometry nodes (the extended node types)
#include "orvex/x3d/Geometry2D.h"

// X3D text nodes (the extended node types)
#include "orvex/x3d/Text.h"

// X3D file input
#include "orvex/x3d/io/Creator.h"
#include "orvex/x3d/io/FileValidator.h"
#include "orvex/x3d/io/InlineLoader.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/io/PugiFileElement.h"
#include "orvex/x3d/io/PugiLoader.h"
#include "orvex/x3d/io/SceneBuilder.h"
#include "orvex/x3d/io/X3DXmlLoader.h"

// Scene saver
#include "orvex/x3d/io/SceneSaver.h"

// X3D scene processors
#include "orvex/x3d/processors/BBoxUpdater.h"
#include "orvex/x3d/processors/CoordMerger.h"
#include "orvex/x3d/processors/CoordinateUsers.h"
#include "orvex/x3d/processors/SharedCoordComputer.h"
#include "orvex/x3d/processors/WorldCoordTranslator.h"

// Mesh formats beside the X3D saver
#include "orvex/export/Exporters.h"
#include "orvex/export/GLTFExporter.h"
#include "orvex/export/SceneMeshes.h"

// Images
#include "orvex/image/Image.h"
#include "orvex/image/JPGImageType.h"
#include "orvex/image/PNGImageType.h"
#include "orvex/image/X3DImageType.h"

// GL node classes, vertex formats and geometry arrays
#include "orvex/gl/Core.h"
#include "orvex/gl/DrawArrays.h"
#include "orvex/gl/EnvironmentalEffects.h"
#include "orvex/gl/GLBuilder.h"
#include "orvex/gl/Geometry3D.h"
#include "orvex/gl/Grouping.h"
#include "orvex/gl/Lighting.h"
#include "orvex/gl/Navigation.h"
#include "orvex/gl/Renderer.h"
#include "orvex/gl/Rendering.h"
#include "orvex/gl/Shape.h"
#include "orvex/gl/Texturing.h"
#include "orvex/gl/Updater.h"
#include "orvex/gl/VertexFormats.h"
#include "orvex/gl/X3DNode.h"

// Scene facade
#include "orvex/scene/SimpleX3DGLScene.h"

// Mesh scene graph
#include "orvex/mesh/ComponentSplitter.h"
#include "orvex/mesh/ConnectedComComputer.h"
#include "orvex/mesh/Core.h"
#include "orvex/mesh/FaceIndexMap.h"
#include "orvex/mesh/Mesh.h"
#include "orvex/mesh/MeshBuilder.h"
#include "orvex/mesh/MeshData.h"
#include "orvex/mesh/MeshRecords.h"
#include "orvex/mesh/MeshWriter.h"
#include "orvex/mesh/RecordPool.h"
#include "orvex/mesh/SmallArray.h"
#include "orvex/mesh/TypeList.h"
#include "orvex/mesh/VertexAttribute.h"
// (end mesh scene graph)

#endif
