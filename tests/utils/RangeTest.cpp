/*
 * Checks the two float pairs, FloatRange and SizeRange, and the vector helpers in
 * StructExtensions. A typed suite runs the common behaviour on both pair types: arithmetic, two
 * kinds of equality and the hash. Separate tests cover the printed labels and SizeRange's exchange
 * with three-dimensional vectors. One test swaps the current culture and has to put it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "utils/FloatRange.h"
#include "utils/NumberCulture.h"
#include "utils/SizeRange.h"
#include "utils/StructExtensions.h"

using Engine::Vector2;
using Engine::Vector3;
using Utils::FloatRange;
using Utils::SizeRange;
using Utils::StructExtensions;

namespace {

// Both pair types share their behaviour; each test runs for both.
template <class T>
class PairTest : public ::testing::Test {};
using PairTypes = ::testing::Types<FloatRange, SizeRange>;
TYPED_TEST_SUITE(PairTest, PairTypes);

// Brings either pair type to a Vector2, so one expected value serves both.
template <class T>
Vector2 AsVector(T value) {
    return static_cast<Vector2>(value);
}

TYPED_TEST(PairTest, ArithmeticIsComponentWise) {
    using T = TypeParam;
    const T a(6, 8);
    const T b(2, 4);
    EXPECT_EQ(AsVector(a + b), Vector2(8, 12));
    EXPECT_EQ(AsVector(a - b), Vector2(4, 4));
    EXPECT_EQ(AsVector(a * b), Vector2(12, 32));
    EXPECT_EQ(AsVector(a / b), Vector2(3, 2));
    EXPECT_EQ(AsVector(a + 1.5f), Vector2(7.5f, 9.5f));
    EXPECT_EQ(AsVector(a - 2), Vector2(4, 6));
    EXPECT_EQ(AsVector(a * 2), Vector2(12, 16));
    EXPECT_EQ(AsVector(a / 4), Vector2(1.5f, 2));
    EXPECT_EQ(AsVector(-a), Vector2(-6, -8));
    EXPECT_EQ(AsVector(T(Vector2(3, 4))), Vector2(3, 4));
    EXPECT_EQ(T::zero().SqrMagnitude(), 0.0f);
    EXPECT_EQ(T(3, 4).sqrMagnitude(), 25.0f);
    EXPECT_EQ(T::SqrMagnitude(T(1, 2)), 5.0f);
    // Dividing by zero components raises nothing.
    const Vector2 divided = AsVector(a / T(0, 0));
    // 6 / 0 is infinity and 0 / 0 is NaN under IEEE rules, so a caller has to test the result
    // itself.
    EXPECT_TRUE(std::isinf(divided.x));
    EXPECT_TRUE(std::isnan(AsVector(T(0, 1) / T(0, 1)).x));
}

// The operators allow a small tolerance: at 1 they accept a gap of 0.000001 and refuse 0.0001,
// while Equals refuses both. NaN turns this round: == says no, even against itself, while Equals
// says yes.
TYPED_TEST(PairTest, ToleranceAndExactComparison) {
    using T = TypeParam;
    const T a(1, 2);
    const T near(1.000001f, 2);
    EXPECT_TRUE(a == near);
    EXPECT_FALSE(a != near);
    EXPECT_FALSE(a.Equals(near));
    EXPECT_TRUE(a.Equals(T(1, 2)));
    EXPECT_FALSE(a == T(1.0001f, 2));
    const T withNaN(std::nanf(""), 1);
    EXPECT_FALSE(withNaN == withNaN);
    EXPECT_TRUE(withNaN.Equals(withNaN));
    EXPECT_TRUE(T(0.0f, 1).Equals(T(-0.0f, 1)));
}

// The hash is the bits of the first float xor those of the second shifted left by two. For (0, 1),
// 0x3F800000 becomes 0xFE000000, which is negative as an int32_t. The sign bit of -0.0 is shifted
// out, leaving 0.
TYPED_TEST(PairTest, HashCombinesTheFloatBits) {
    using T = TypeParam;
    EXPECT_EQ(T(0.0f, -0.0f).GetHashCode(), 0);
    EXPECT_EQ(T(1.0f, 0.0f).GetHashCode(), 0x3F800000);
    EXPECT_EQ(T(0.0f, 1.0f).GetHashCode(), static_cast<int32_t>(0x3F800000u << 2));
    EXPECT_EQ(T(1.0f, 1.0f).GetHashCode(), static_cast<int32_t>(0x3F800000u ^ (0x3F800000u << 2)));
}

TEST(RangeTextTest, FixedPrintFormats) {
    EXPECT_EQ(FloatRange(1.5f, 3).ToString(), "(min:1.5, max:3.0)");
    EXPECT_EQ(SizeRange(1.5f, 3).ToString(), "(width:1.5, height:3.0)");
    EXPECT_EQ(FloatRange(1.25f, -2).ToString("F2"), "(min:1.25, max:-2.00)");
    EXPECT_EQ(SizeRange(7, 12).ToString("000"), "(width:007, height:012)");
    // An empty format drops the .0 that the plain call prints for whole numbers.
    EXPECT_EQ(FloatRange(0.5f, 2).ToString(""), "(min:0.5, max:2)");
    Utils::NumberCulture german;
    german.decimalSeparator = ",";
    Utils::NumberCulture::SetCurrent(german);
    EXPECT_EQ(FloatRange(1.5f, 3).ToString(), "(min:1,5, max:3,0)");
    // The current culture is shared state; left in place, the decimal comma would turn up in later
    // tests that format without naming a culture.
    Utils::NumberCulture::ResetCurrent();
}

TEST(SizeRangeTest, ThreeDimensionalVectors) {
    // The third component is dropped on the way in and comes back as 0. Operands behave likewise:
    // the 100 and the 0 below have no effect.
    const SizeRange fromVector(Vector3(2, 3, 9));
    EXPECT_EQ(AsVector(fromVector), Vector2(2, 3));
    EXPECT_EQ(static_cast<Vector3>(fromVector), Vector3(2, 3, 0));
    const SizeRange size(10, 20);
    EXPECT_EQ(AsVector(size + Vector2(1, 2)), Vector2(11, 22));
    EXPECT_EQ(AsVector(size - Vector3(1, 2, 100)), Vector2(9, 18));
    EXPECT_EQ(AsVector(size * Vector3(2, 0.5f, 0)), Vector2(20, 10));
    EXPECT_EQ(AsVector(size / Vector2(5, 4)), Vector2(2, 5));
}

TEST(StructExtensionsTest, VectorAndNumberHelpers) {
    EXPECT_EQ(StructExtensions::Divide(Vector2(6, 8), Vector2(2, 4)), Vector2(3, 2));
    EXPECT_EQ(StructExtensions::Multiply(Vector3(1, 2, 3), Vector3(4, 5, 6)), Vector3(4, 10, 18));
    EXPECT_EQ(StructExtensions::Clamp01(-0.5), 0.0);
    EXPECT_EQ(StructExtensions::Clamp01(1.5), 1.0);
    EXPECT_EQ(StructExtensions::Clamp01(0.25), 0.25);
    EXPECT_TRUE(std::isnan(StructExtensions::Clamp01(std::nan(""))));
    EXPECT_EQ(StructExtensions::Clamp(5.0, 1.0, 3.0), 3.0);
    EXPECT_EQ(StructExtensions::Clamp(-5.0, 1.0, 3.0), 1.0);
    EXPECT_EQ(StructExtensions::Clamp(Utils::Decimal(2.5L), Utils::Decimal(3), Utils::Decimal(4)), Utils::Decimal(3));
    // Each component has its own bounds: -1 rises to 0 and 9 falls to 5.
    EXPECT_EQ(StructExtensions::Clamp(Vector2(-1, 9), Vector2(0, 0), Vector2(5, 5)), Vector2(0, 5));
    EXPECT_EQ(StructExtensions::SetX(Vector2(1, 2), 7), Vector2(7, 2));
    EXPECT_EQ(StructExtensions::SetY(Vector3(1, 2, 3), 7), Vector3(1, 7, 3));
    EXPECT_EQ(StructExtensions::ToVector3(2), Vector3(2, 2, 2));
    EXPECT_EQ(StructExtensions::ToVector2(-1), Vector2(-1, -1));
}

// Normal here means finite in every component. Unlike with std::isnormal, zero passes.
TEST(StructExtensionsTest, FinitenessTests) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    EXPECT_TRUE(StructExtensions::IsNormal(1.0));
    EXPECT_FALSE(StructExtensions::IsNormal(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(StructExtensions::IsNormal(nan));
    EXPECT_TRUE(StructExtensions::IsNormal(FloatRange(1, 2)));
    EXPECT_FALSE(StructExtensions::IsNormal(FloatRange(1, inf)));
    EXPECT_FALSE(StructExtensions::IsNormal(SizeRange(nan, 2)));
    EXPECT_TRUE(StructExtensions::IsNormal(Vector3(1, 2, 3)));
    EXPECT_FALSE(StructExtensions::IsNormal(Vector2(1, -inf)));
    EXPECT_FALSE(StructExtensions::IsNormal(Engine::Vector4(1, 2, 3, nan)));
    EXPECT_TRUE(StructExtensions::IsNormal(Engine::Vector4(0, 0, 0, 0)));
}

TEST(StructExtensionsTest, ChangeSizeKeepsTheCentre) {
    struct Rect {
        float x, y, width, height;
    };
    // The centre (5, 5) stays put, so x is 5 - 4 / 2 = 3 and y is 5 - 6 / 2 = 2. A struct local to
    // the test is accepted, so the function is not tied to one rectangle type.
    const Rect resized = StructExtensions::ChangeSize(Rect{0, 0, 10, 10}, Vector2(4, 6));
    EXPECT_FLOAT_EQ(resized.x, 3);
    EXPECT_FLOAT_EQ(resized.y, 2);
    EXPECT_FLOAT_EQ(resized.width, 4);
    EXPECT_FLOAT_EQ(resized.height, 6);
}

}  // namespace
