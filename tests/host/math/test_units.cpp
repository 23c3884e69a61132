#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MTime.h>
#include <maya/MTimeArray.h>

#include "MathTestSupport.h"

#include <cmath>

using namespace mathtest;

namespace {

// The user-interface units are process-wide; every test starts and ends at the defaults.
class Units : public ::testing::Test {
  protected:
    void SetUp() override { restoreDefaults(); }
    void TearDown() override { restoreDefaults(); }

    static void restoreDefaults() {
        MAngle::setUIUnit(MAngle::kDegrees);
        MDistance::setUIUnit(MDistance::kCentimeters);
        MTime::setUIUnit(MTime::kFilm);
    }
};

}  // namespace

TEST_F(Units, AnglesConvertBetweenUnits) {
    struct Case {
        double value;
        MAngle::Unit unit;
        double radians;
    };
    const Case cases[] = {
        {kPi, MAngle::kRadians, kPi},           {90, MAngle::kDegrees, kPi / 2},
        {-45, MAngle::kDegrees, -kPi / 4},      {60, MAngle::kAngMinutes, kPi / 180},
        {3600, MAngle::kAngSeconds, kPi / 180},
    };
    for (const Case& c : cases) {
        const MAngle angle(c.value, c.unit);
        EXPECT_NEAR(angle.asRadians(), c.radians, kExact) << c.value;
        EXPECT_NEAR(angle.as(c.unit), c.value, kExact * std::fabs(c.value));
    }
    // Among degrees, minutes and seconds the conversions are exact.
    EXPECT_EQ(MAngle(1.5, MAngle::kDegrees).asAngMinutes(), 90.0);
    EXPECT_EQ(MAngle(1.5, MAngle::kDegrees).asAngSeconds(), 5400.0);
    EXPECT_EQ(MAngle::internalUnit(), MAngle::kRadians);
    EXPECT_EQ(MAngle().unit(), MAngle::kRadians);
}

TEST_F(Units, ChangingAnAnglesUnitKeepsTheAngle) {
    MAngle angle(180, MAngle::kDegrees);
    ASSERT_EQ(angle.setUnit(MAngle::kRadians), MS::kSuccess);
    EXPECT_NEAR(angle.value(), kPi, kExact);
    EXPECT_EQ(angle.setUnit(MAngle::kInvalid), MS::kInvalidParameter);
    EXPECT_EQ(angle.unit(), MAngle::kRadians);
    MStatus status;
    EXPECT_EQ(angle.as(MAngle::kLast, &status), 0.0);
    EXPECT_EQ(status, MS::kInvalidParameter);
    EXPECT_EQ(MAngle(2.0, MAngle::kInvalid).unit(), MAngle::kRadians);
}

TEST_F(Units, AngleUserInterfaceUnitIsProcessWide) {
    EXPECT_EQ(MAngle::uiUnit(), MAngle::kDegrees);
    EXPECT_NEAR(MAngle(kPi / 2).asUnits(), 90.0, kExact * 90);
    EXPECT_NEAR(MAngle::uiToInternal(180), kPi, kExact);
    ASSERT_EQ(MAngle::setUIUnit(MAngle::kRadians), MS::kSuccess);
    EXPECT_NEAR(MAngle(90, MAngle::kDegrees).asUnits(), kPi / 2, kExact);
    EXPECT_EQ(MAngle::internalToUI(1.25), 1.25);
    EXPECT_EQ(MAngle::setUIUnit(MAngle::kInvalid), MS::kInvalidParameter);
    EXPECT_EQ(MAngle::uiUnit(), MAngle::kRadians);
}

TEST_F(Units, DistancesConvertBetweenUnits) {
    struct Case {
        double value;
        MDistance::Unit unit;
        double centimeters;
    };
    const Case cases[] = {
        {1, MDistance::kInches, 2.54},         {1, MDistance::kFeet, 30.48},
        {1, MDistance::kYards, 91.44},         {1, MDistance::kMiles, 160934.4},
        {10, MDistance::kMillimeters, 1.0},    {2, MDistance::kCentimeters, 2.0},
        {1.5, MDistance::kKilometers, 150000}, {3, MDistance::kMeters, 300},
    };
    for (const Case& c : cases) {
        const MDistance d(c.value, c.unit);
        EXPECT_NEAR(d.asCentimeters(), c.centimeters, kExact * c.centimeters) << c.unit;
        EXPECT_NEAR(MDistance(c.centimeters).as(c.unit), c.value, kExact * c.value) << c.unit;
    }
    EXPECT_EQ(MDistance(1, MDistance::kFeet).asInches(), 12.0);
    EXPECT_EQ(MDistance(1, MDistance::kMiles).asYards(), 1760.0);
    EXPECT_EQ(MDistance::internalUnit(), MDistance::kCentimeters);
}

TEST_F(Units, DistanceUnitChangesKeepTheDistance) {
    MDistance d(2, MDistance::kMeters);
    ASSERT_EQ(d.setUnit(MDistance::kMillimeters), MS::kSuccess);
    EXPECT_EQ(d.value(), 2000.0);
    EXPECT_EQ(d.setUnit(MDistance::kLast), MS::kInvalidParameter);
    EXPECT_EQ(d.unit(), MDistance::kMillimeters);

    EXPECT_EQ(MDistance::uiUnit(), MDistance::kCentimeters);
    ASSERT_EQ(MDistance::setUIUnit(MDistance::kMeters), MS::kSuccess);
    EXPECT_EQ(d.asUnits(), 2.0);
    EXPECT_EQ(MDistance::uiToInternal(1.0), 100.0);
    EXPECT_EQ(MDistance::internalToUI(50.0), 0.5);
    EXPECT_EQ(MDistance::setUIUnit(MDistance::kInvalid), MS::kInvalidParameter);
    EXPECT_EQ(MDistance::uiUnit(), MDistance::kMeters);
}

TEST_F(Units, EveryFrameRateMakesOneSecondFromItsFrameCount) {
    struct Case {
        MTime::Unit unit;
        double perSecond;
    };
    const Case cases[] = {
        {MTime::kHours, 1.0 / 3600}, {MTime::kMinutes, 1.0 / 60},
        {MTime::kSeconds, 1},        {MTime::kMilliseconds, 1000},
        {MTime::kGames, 15},         {MTime::kFilm, 24},
        {MTime::kPALFrame, 25},      {MTime::kNTSCFrame, 30},
        {MTime::kShowScan, 48},      {MTime::kPALField, 50},
        {MTime::kNTSCField, 60},     {MTime::k2FPS, 2},
        {MTime::k3FPS, 3},           {MTime::k4FPS, 4},
        {MTime::k5FPS, 5},           {MTime::k6FPS, 6},
        {MTime::k8FPS, 8},           {MTime::k10FPS, 10},
        {MTime::k12FPS, 12},         {MTime::k16FPS, 16},
        {MTime::k20FPS, 20},         {MTime::k40FPS, 40},
        {MTime::k75FPS, 75},         {MTime::k80FPS, 80},
        {MTime::k100FPS, 100},       {MTime::k120FPS, 120},
        {MTime::k125FPS, 125},       {MTime::k150FPS, 150},
        {MTime::k200FPS, 200},       {MTime::k240FPS, 240},
        {MTime::k250FPS, 250},       {MTime::k300FPS, 300},
        {MTime::k375FPS, 375},       {MTime::k400FPS, 400},
        {MTime::k500FPS, 500},       {MTime::k600FPS, 600},
        {MTime::k750FPS, 750},       {MTime::k1200FPS, 1200},
        {MTime::k1500FPS, 1500},     {MTime::k2000FPS, 2000},
        {MTime::k3000FPS, 3000},     {MTime::k6000FPS, 6000},
    };
    const MTime second(1.0, MTime::kSeconds);
    for (const Case& c : cases) {
        // Hours and minutes are fractions here; the rates are whole frame counts.
        const MTime t(c.perSecond, c.unit);
        if (c.perSecond >= 1) {
            EXPECT_EQ(t, second) << c.unit;
        }
        EXPECT_NEAR(second.as(c.unit), c.perSecond, kExact * c.perSecond) << c.unit;
    }
    EXPECT_EQ(MTime(1, MTime::kHours), MTime(3600, MTime::kSeconds));
    EXPECT_EQ(MTime(1, MTime::kMinutes), MTime(1440, MTime::kFilm));
}

TEST_F(Units, EqualTimesCompareEqualWhateverTheirUnits) {
    EXPECT_EQ(MTime(1, MTime::kFilm), MTime(250, MTime::k6000FPS));
    EXPECT_EQ(MTime(0.1, MTime::kFilm), MTime(25, MTime::k6000FPS));
    EXPECT_EQ(MTime(12, MTime::kFilm), MTime(15, MTime::kNTSCFrame));
    EXPECT_EQ(MTime(0.5, MTime::kSeconds), MTime(500, MTime::kMilliseconds));
    // 0.009 × 6000 and 0.017 × 6000 round to a hair off 54 and 102 in double precision.
    EXPECT_EQ(MTime(0.009, MTime::kSeconds), MTime(54, MTime::k6000FPS));
    EXPECT_EQ(MTime(0.017, MTime::kSeconds), MTime(17, MTime::kMilliseconds));
    EXPECT_GT(MTime(1, MTime::kFilm), MTime(1, MTime::kPALFrame));
    EXPECT_LT(MTime(23, MTime::kFilm), MTime(1, MTime::kSeconds));
    EXPECT_LE(MTime(24, MTime::kFilm), MTime(1, MTime::kSeconds));
    EXPECT_NE(MTime(1, MTime::kFilm), MTime(1.0001, MTime::kFilm));
}

TEST_F(Units, FractionalStepsLandExactlyOnTheEnd) {
    // 0.1 film frames is 25 ticks: 240 steps reach 24 frames exactly, with no drift.
    const MTime end(24, MTime::kFilm);
    const MTime step(0.1, MTime::kFilm);
    int steps = 0;
    MTime t(0, MTime::kFilm);
    for (; t < end; t += step) ++steps;
    EXPECT_EQ(steps, 240);
    EXPECT_EQ(t, end);
    EXPECT_EQ(t, MTime(1, MTime::kSeconds));
    EXPECT_DOUBLE_EQ(t.value(), 24.0);
}

TEST_F(Units, ArithmeticKeepsTheLeftUnit) {
    const MTime a(10, MTime::kFilm), b(1, MTime::kSeconds);
    const MTime sum = a + b;
    EXPECT_EQ(sum.unit(), MTime::kFilm);
    EXPECT_EQ(sum.value(), 34.0);
    EXPECT_EQ((b - a).unit(), MTime::kSeconds);
    EXPECT_NEAR((b - a).value(), 14.0 / 24, kExact);
    EXPECT_EQ((a + 2.0).value(), 12.0);
    EXPECT_EQ((a - 2.5).value(), 7.5);
    EXPECT_EQ((a * 3.0).value(), 30.0);
    EXPECT_EQ((a / 4.0).value(), 2.5);
    MTime c = a;
    c += 1.0;
    c -= MTime(2, MTime::kFilm);
    c *= 2.0;
    c /= 3.0;
    EXPECT_EQ(c, MTime(6, MTime::kFilm));
}

TEST_F(Units, ChangingATimesUnitKeepsTheTime) {
    MTime t(48, MTime::kFilm);
    ASSERT_EQ(t.setUnit(MTime::kSeconds), MS::kSuccess);
    EXPECT_EQ(t.value(), 2.0);
    EXPECT_EQ(t, MTime(48, MTime::kFilm));
    ASSERT_EQ(t.setValue(3), MS::kSuccess);
    EXPECT_EQ(t.as(MTime::kPALFrame), 75.0);
    for (MTime::Unit bad : {MTime::kInvalid, MTime::kUserDef, MTime::kLast}) {
        EXPECT_EQ(t.setUnit(bad), MS::kInvalidParameter) << bad;
        EXPECT_EQ(t.as(bad), 0.0) << bad;
    }
    EXPECT_EQ(t.unit(), MTime::kSeconds);
}

TEST_F(Units, TimeUserInterfaceUnitDefaultsToFilm) {
    EXPECT_EQ(MTime::uiUnit(), MTime::kFilm);
    EXPECT_EQ(MTime(12.0), MTime(0.5, MTime::kSeconds));
    EXPECT_EQ(MTime().unit(), MTime::kFilm);
    EXPECT_EQ(MTime(5.0, MTime::kInvalid).unit(), MTime::kFilm);

    ASSERT_EQ(MTime::setUIUnit(MTime::kNTSCFrame), MS::kSuccess);
    EXPECT_EQ(MTime(30.0), MTime(1, MTime::kSeconds));
    EXPECT_EQ(MTime(1, MTime::kSeconds).as(MTime::uiUnit()), 30.0);
    // Times made before the change keep their own unit.
    EXPECT_EQ(MTime::setUIUnit(MTime::kUserDef), MS::kInvalidParameter);
    EXPECT_EQ(MTime::uiUnit(), MTime::kNTSCFrame);
}

TEST_F(Units, NotANumberBecomesTimeZero) {
    EXPECT_EQ(MTime(std::nan(""), MTime::kFilm), MTime(0, MTime::kFilm));
    EXPECT_EQ(MTime(0, MTime::kFilm) / 0.0, MTime(0, MTime::kFilm));
}

TEST_F(Units, TimesPrintWithTheirUnit) {
    EXPECT_EQ(text(MTime(12, MTime::kFilm)), "12 film");
    EXPECT_EQ(text(MAngle(90, MAngle::kDegrees)), "90 deg");
    EXPECT_EQ(text(MDistance(2.54, MDistance::kCentimeters)), "2.54 cm");
    MTimeArray times(2, MTime(1, MTime::kSeconds));
    EXPECT_EQ(times[1].as(MTime::kFilm), 24.0);
}
