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
/// What it reads: UTF-8 files (US-ASCII too), ISO-8859-1 and UTF-16 ones converted to
/// UTF-8 first. It never reads anything but the file: pugixml does not read DTDs, no
/// declaration of the internal subset applies, and no external entity of any kind is
/// opened. Only the five predefined entities and character references are expanded; a
/// reference to any other entity is a fatal error, and the load report says when the
/// document type declares entities (the Xerces-C reader expands them). Invalid UTF-8 or
/// UTF-16, a character XML does not allow, a malformed element, reference or comment, an
/// XML or document type declaration where XML allows none, a repeated attribute and a
/// cut-off file are fatal errors: reading stops there with one line
/// "PugiLoader::fatalError: MESSAGE in FILE at line: N" (a comment or CDATA section left
/// open is named where the file ends, as the Xerces-C reader names it), the scene read
/// before that point is returned, and the load report says that it is incomplete. Nesting
/// is bounded as in the Xerces-C reader. There is no DTD or schema validation: with
/// validation requested it says so once and leaves the face-set check to the loader.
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
