// The trail shape registered under an overridden type id, end to end: the override is read
// when the module is mapped, and the shape works under the id it names.
#include "TrailTesting.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MTypeId.h>

#include <cstdlib>

namespace kttest {
namespace {

constexpr unsigned int kOverride = 0x7F0A1;

class TrailTypeId : public TrailTest {
protected:
    static void SetUpTestSuite() {
        // Where the registry is not there, the override comes from the environment.
        ::setenv("VORREL_KinetrailShape", std::to_string(kOverride).c_str(), 1);
        kthost::startSession();
        loadModuleForSuite();
    }
};

TEST_F(TrailTypeId, TheShapeRegistersAndWorksUnderTheOverride) {
    mel("spaceLocator -n ball; setKeyframe -t 1 -v 0 ball.tx; setKeyframe -t 5 -v 4 ball.tx;");
    attachTrail("ball");
    EXPECT_EQ(MFnDependencyNode(node("trail")).typeId().id(), kOverride);
    mel("select -r trail.vtx[1]; move -r 1 0 0;");
    EXPECT_EQ(values("ball.tx"), (std::vector<double>{0, 5}));
}

}  // namespace
}  // namespace kttest
