// The evaluation cursor: whatever order the inputs come in, it answers exactly what the
// curve answers, bit for bit.
#include "CurveTesting.h"

#include <anim/curve/CurveCursor.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace kthost::anim::testing {
namespace {

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct Order {
    const char* name;
    std::vector<double> (*make)(const Curve&);
};

// Inputs from before the first key to past the last, plus every key's input and its
// neighbours, so segment ends and both infinities are crossed in each order.
std::vector<double> forward(const Curve& curve) {
    std::vector<double> inputs;
    const double first = curve.keys().front().input, last = curve.keys().back().input;
    for (int i = 0; i <= 2000; ++i) inputs.push_back(first - 1 + (last - first + 2) * i / 2000);
    for (const Key& key : curve.keys())
        for (double x : {std::nextafter(key.input, -1e300), key.input,
                         std::nextafter(key.input, 1e300)})
            inputs.push_back(x);
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}
std::vector<double> backward(const Curve& curve) {
    std::vector<double> inputs = forward(curve);
    std::reverse(inputs.begin(), inputs.end());
    return inputs;
}
std::vector<double> shuffled(const Curve& curve) {
    std::vector<double> inputs = forward(curve);
    std::shuffle(inputs.begin(), inputs.end(), std::mt19937(3));
    inputs.push_back(std::numeric_limits<double>::quiet_NaN());
    inputs.push_back(inputs.front());
    return inputs;
}

TEST(CurveCursor, AnswersExactlyWhatTheCurveAnswersInAnyOrder) {
    const Order orders[] = {{"forward", forward}, {"backward", backward}, {"shuffled", shuffled}};
    Curve stepped = curveThrough({{0, 1}, {1, 3}, {2, -1}, {3, 2}}, TangentType::Step);
    ASSERT_TRUE(stepped.setTangentType(1, Side::Out, TangentType::StepNext).ok());
    const std::pair<const char*, Curve> curves[] = {
        {"unweighted", randomCurve(7, 40, false)},
        {"weighted", randomCurve(8, 40, true)},
        {"stepped", stepped},
        {"two keys", curveThrough({{1, 0}, {2, 5}})},
    };
    for (const auto& [curveName, curve] : curves) {
        for (const Order& order : orders) {
            CurveCursor cursor;
            for (double input : order.make(curve)) {
                ASSERT_TRUE(sameBits(cursor.evaluate(curve, input), curve.evaluate(input)))
                    << curveName << ", " << order.name << ", at " << input;
            }
        }
    }
}

TEST(CurveCursor, CurvesWithoutSegmentsPassThrough) {
    CurveCursor cursor;
    EXPECT_EQ(cursor.evaluate(Curve(), 3.0), 0.0);
    const Curve single = curveThrough({{1, 4}});
    EXPECT_EQ(cursor.evaluate(single, 0.0), 4.0);
    EXPECT_EQ(cursor.evaluate(single, 9.0), 4.0);
}

TEST(CurveCursor, AResetCursorFollowsAnEditedCurve) {
    Curve curve = curveThrough({{0, 0}, {1, 1}, {2, 0}});
    CurveCursor cursor;
    EXPECT_TRUE(sameBits(cursor.evaluate(curve, 0.5), curve.evaluate(0.5)));
    ASSERT_TRUE(curve.setValue(1, 10).ok());
    cursor.reset();
    EXPECT_TRUE(sameBits(cursor.evaluate(curve, 0.5), curve.evaluate(0.5)));
    EXPECT_GT(cursor.evaluate(curve, 0.5), 1.0);
}

}  // namespace
}  // namespace kthost::anim::testing
