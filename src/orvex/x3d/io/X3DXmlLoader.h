#ifndef ORVEX_X3D_IO_X3DXMLLOADER_H
#define ORVEX_X3D_IO_X3DXMLLOADER_H

#include "orvex/x3d/io/Loader.h"

namespace Orvex {

class Progress;

namespace X3D {

class Creator;
class Scene;

/// Reads X3D files in the XML encoding into scene graphs.
class X3DXmlLoader {
  public:
    explicit X3DXmlLoader(Creator* creator) : creator_(creator) {}
    virtual ~X3DXmlLoader();
    /// The scene of the file, or null; the caller owns the returned graph.
    virtual Scene* load(char const* fileName, bool fileValidation) const = 0;
    /// Reports reading progress in kilobytes of the file (null: none); not owned.
    void setProgress(Progress* progress) { progress_ = progress; }
    /// Lossless loading (off by default): see SceneBuilder::setLossless.
    void setLossless(bool lossless) { lossless_ = lossless; }
    bool getLossless() const { return lossless_; }
    /// What the last `load` met (XML fatal error, skipped elements); readers fill it,
    /// starting each load from an empty report.
    LoadReport const& getLastLoad() const { return report_; }

  protected:
    Creator* creator_;
    Progress* progress_ = nullptr;
    bool lossless_ = false;
    mutable LoadReport report_;
};

}  // namespace X3D
}  // namespace Orvex

#endif
