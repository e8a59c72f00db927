#ifndef ORVEX_X3D_IO_FILEVALIDATOR_H
#define ORVEX_X3D_IO_FILEVALIDATOR_H

#include "orvex/kernel/ProcessorSupport.h"
#include "orvex/kernel/StateVariables.h"
#include "orvex/kernel/X3DProcessor.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"

namespace Orvex {
namespace X3D {

/// Checks a loaded graph; this base accepts every graph.
class X3DFileValidator : public X3DOnePassProcessor {
  public:
    ~X3DFileValidator() override;
    virtual bool validate(X3DNode* root) const;

  protected:
    X3DFileValidator() = default;
};

/// Validity of the last validation and the node count, which keeps growing
/// across validations so that log lines stay numbered uniquely.
class FileValidatorStateVariables : public StateVariables {
  public:
    FileValidatorStateVariables() = default;
    ~FileValidatorStateVariables() override;
    bool getValidity() const { return validity_; }
    void setValidity(bool v) { validity_ = v; }
    int getNode() const { return node_; }
    void addNode() { ++node_; }

  private:
    bool validity_ = true;
    int node_ = 0;
};

/// Logs "node N Type" for every node.
class FileValidatorCoreVisitor : public CoreVisitor {
  public:
    FileValidatorCoreVisitor();
    static void enterX3DNode(X3DNode* node);
};

/// Checks every index of a face set against the sizes of its property nodes.
class FileValidatorGeometry3DVisitor : public Geometry3DVisitor {
  public:
    FileValidatorGeometry3DVisitor();
    static void enterIndexedFaceSet(IndexedFaceSet* node);
};

/// Logs one line per node and one per index fault; returns whether there was none.
class FileValidator : public X3DFileValidator {
  public:
    FileValidator();
    ~FileValidator() override;
    bool validate(X3DNode* root) const override;

  private:
    StateOwner<FileValidatorStateVariables> stateOwner_;
};

}  // namespace X3D
}  // namespace Orvex

#endif
