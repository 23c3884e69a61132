#pragma once

#include "HostFixture.h"
#include "TestNodes.h"

namespace kttest {

/// The host with the graph's test node types, driven through MEL.
class CommandTest : public HostTest {
protected:
    static void SetUpTestSuite() {
        HostTest::SetUpTestSuite();
        registerTestTypes();
    }
};

}  // namespace kttest
