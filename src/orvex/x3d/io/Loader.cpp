#include "orvex/x3d/io/Loader.h"

#include "orvex/core/detail/ThreadList.h"
#include "orvex/kernel/MemReleaser.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/io/Creator.h"
#include "orvex/x3d/io/FileValidator.h"
#include "orvex/x3d/io/PugiLoader.h"
#include "orvex/x3d/io/XercesLoader.h"

namespace Orvex {

namespace {
thread_local detail::ThreadList<X3DLoader> instances = nullptr;
}  // namespace

X3DLoader::X3DLoader() : creator_(nullptr), validator_(nullptr), xmlLoader_(nullptr) {}

// A loader deleted by its owner must not stay listed.
X3DLoader::~X3DLoader() { detail::withdraw(instances, this); }

X3DLoader* X3DLoader::findInstance(std::type_info const& type) {
    return detail::findOfClass(instances, type);
}

void X3DLoader::registerInstance(X3DLoader* loader) { detail::append(instances, loader); }

X3D::Scene* X3DLoader::load(char const* fileName, bool fileValidation) const {
    if (!xmlLoader_) return nullptr;
    X3D::Scene* scene = xmlLoader_->load(fileName, fileValidation);
    if (scene && fileValidation && validator_ && !validator_->validate(scene)) {
        MemReleaser releaser;
        releaser.release(scene);
        return nullptr;
    }
    return scene;
}

LoadReport const& X3DLoader::getLastLoad() const {
    static LoadReport const none;
    return xmlLoader_ ? xmlLoader_->getLastLoad() : none;
}

void X3DLoader::setComponentCreator(X3D::X3DComponentCreator* creator) {
    if (creator_) creator_->setComponentCreator(creator);
}

void X3DLoader::setFileValidator(X3D::X3DFileValidator* validator) { validator_ = validator; }

void X3DLoader::setWalkerForFileValidator(Walker* walker) {
    if (validator_) validator_->setWalker(walker);
}

void X3DLoader::setComponentVisitorForFileValidator(X3DComponentVisitor* visitor) {
    if (validator_) validator_->setComponentVisitor(visitor);
}

void X3DLoader::setLossless(bool lossless) {
    profile_.lossless = lossless;
    if (xmlLoader_) xmlLoader_->setLossless(lossless);
    if (creator_) creator_->setLossless(lossless);
}

void X3DLoader::setProfile(Profile const& profile) {
    profile_ = profile;
    setLossless(profile.lossless);
    if (creator_) creator_->setExtendedNodes(profile.extendedNodes);
}

Profile X3DLoader::getProfile() const { return profile_; }

bool X3DLoader::getLossless() const { return xmlLoader_ && xmlLoader_->getLossless(); }

void X3DLoader::setProgress(Progress* progress) {
    if (xmlLoader_) xmlLoader_->setProgress(progress);
}

void X3DLoader::removeAllInstances() {
    for (X3DLoader* l : detail::takeAll(instances)) delete l;
}

namespace X3D {

namespace {

// The standard loader's reader: the Xerces-C reader, made on the first load, so that a
// standard loader that reads nothing (an inline loader makes one to start with) leaves
// Xerces-C uninitialised: its start brings in its transcoder and message pages.
class DeferredXercesLoader : public X3DXmlLoader {
  public:
    explicit DeferredXercesLoader(Creator* creator) : X3DXmlLoader(creator) {}
    DeferredXercesLoader(DeferredXercesLoader const&) = delete;
    DeferredXercesLoader& operator=(DeferredXercesLoader const&) = delete;
    ~DeferredXercesLoader() override { delete reader_; }

    Scene* load(char const* fileName, bool fileValidation) const override {
        if (!reader_) reader_ = new XercesLoader(creator_);
        reader_->setLossless(lossless_);
        reader_->setProgress(progress_);
        Scene* scene = reader_->load(fileName, fileValidation);
        report_ = reader_->getLastLoad();
        return scene;
    }

  private:
    mutable X3DXmlLoader* reader_ = nullptr;
};

}  // namespace

Loader::Loader() {
    creator_ = new Creator();
    validator_ = new FileValidator();
    xmlLoader_ = new DeferredXercesLoader(creator_);
    startWithDefaultProfile();
}

Loader::~Loader() {
    delete creator_;
    delete validator_;
    delete xmlLoader_;
}

FastLoader::FastLoader() {
    creator_ = new Creator();
    validator_ = new FileValidator();
    xmlLoader_ = new PugiLoader(creator_);
    startWithDefaultProfile();
}

FastLoader::~FastLoader() {
    delete creator_;
    delete validator_;
    delete xmlLoader_;
}

}  // namespace X3D
}  // namespace Orvex
