#include "orvex/core/X3DActor.h"

#include "orvex/core/SFType.h"

namespace Orvex {

X3DActor::~X3DActor() = default;

void X3DActor::addType(SFType const*) {}

void X3DActor::addActor(X3DActor* actor) { SFType::addActor(actor); }

void X3DActor::removeActor(X3DActor* actor) { SFType::removeActor(actor); }

X3DActor::RegistryLock::RegistryLock() { SFType::lockRegistry(); }

X3DActor::RegistryLock::~RegistryLock() { SFType::unlockRegistry(); }

}  // namespace Orvex
