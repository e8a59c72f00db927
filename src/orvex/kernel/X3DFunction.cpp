#include "orvex/kernel/X3DFunction.h"

namespace Orvex {

X3DFunction::~X3DFunction() = default;
EnterFunction::~EnterFunction() = default;
WalkOnFunction::~WalkOnFunction() = default;
LeaveFunction::~LeaveFunction() = default;

}  // namespace Orvex
