#ifndef ORVEX_X3D_IO_PUGILOADER_H
#define ORVEX_X3D_IO_PUGILOADER_H

#include <memory>

#include "orvex/x3d/io/X3DXmlLoader.h"

namespace Orvex {
namespace X3D {

class SceneBuilder;

/// The XML reader over pugixml: the whole file is read into one buffer and parsed in place,
/// then its elements drive a SceneBuilder in document order, so that the graph is the one
/// the Xerces-C reader builds, several times faster and in a fraction of the memory.
///
/// What it reads: UTF-8 files (US-ASCII and ISO-8859-1 ones too, the latter converted). It
/// never reads anything but the file: pugixml does not read DTDs, the document type
/// declaration is skipped with its internal subset (no entity or attribute declaration of
/// it applies), and no external entity of any kind is opened. Only the five predefined
/// entities and character references are expanded; a reference to any other entity is a
/// fatal error. Invalid UTF-8, a character XML does not allow, a malformed element or
/// reference, a repeated attribute and a cut-off file are fatal errors: reading stops
/// there with one line "PugiLoader::fatalError: MESSAGE in FILE at line: N", the scene
/// read before that point is returned, and the load report says that it is incomplete.
/// Nesting is bounded as in the Xerces-C reader. There is no DTD or schema validation:
/// with validation requested it says so once and leaves the face-set check to the loader.
class PugiLoader : public X3DXmlLoader {
  public:
    explicit PugiLoader(Creator* creator);
    PugiLoader(PugiLoader const&) = delete;
    PugiLoader& operator=(PugiLoader const&) = delete;
    ~PugiLoader() override;

    Scene* load(char const* fileName, bool fileValidation) const override;

  private:
    std::unique_ptr<SceneBuilder> builder_;
    mutable bool validationSaid_ = false;
};

}  // namespace X3D
}  // namespace Orvex

#endif
