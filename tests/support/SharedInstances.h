// Included by one source of a test program whose builders and processors release through
// the shared memory releaser.
#ifndef ORVEX_TESTS_SHAREDINSTANCES_H
#define ORVEX_TESTS_SHAREDINSTANCES_H

#include <gtest/gtest.h>

#include "orvex/kernel/X3DProcessor.h"

namespace OrvexTest {

/// Removes the registry's processor instances at the end, as an application would.
class SharedInstances : public ::testing::Environment {
  public:
    void TearDown() override { Orvex::X3DProcessor::removeAllInstances(); }
};
inline ::testing::Environment* const sharedInstances =
    ::testing::AddGlobalTestEnvironment(new SharedInstances());

}  // namespace OrvexTest

#endif
