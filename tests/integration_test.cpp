#include "calc/integration.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "console/errors.h"
#include "tests/support/real_support.h"

namespace calc {
namespace {

struct Point {
  float v, y;
};

// Feeds the profile as the dialogue does: each point's products as its height arrives.
Profile computed(float N, float H, float B, float Z, const std::vector<Point>& points) {
  Profile p;
  p.N = N;
  p.H = H;
  p.B = B;
  p.Z = Z;
  for (std::size_t k = 0; k < points.size(); ++k) {
    p.I = static_cast<float>(k + 1);
    p.V[k + 1] = points[k].v;
    p.Y[k + 1] = points[k].y;
    point_products(p);
  }
  integrate(p);
  return p;
}

std::uint16_t error_of(float N, float H, float B, float Z, const std::vector<Point>& points) {
  try {
    computed(N, H, B, Z, points);
  } catch (const console::ProgramEnding& e) {
    return e.error_code;
  }
  return 0;
}

TEST(Integration, WorkedExampleGivesTheExactSingles) {
  const Profile p = computed(3, 1, 2, 1, {{1, 0}, {1.5f, 0.5f}, {2, 1}});
  // Widths 2, 3, 4: every product and running sum is exact.
  EXPECT_EQ(p.W1[3], 8.0f);
  EXPECT_EQ(p.W2[2], 6.75f);
  EXPECT_EQ(p.W3[2], 10.125f);
  EXPECT_EQ(p.T, 4.0f);
  EXPECT_EQ(p.A, 3.0f);
  EXPECT_EQ(p.S1[3], 4.75f);
  EXPECT_EQ(p.S2[3], 7.875f);
  EXPECT_EQ(p.S3[3], 13.5625f);
  // VM = 4.75/3, ALFA = 13.5625/(VM^3 * 3), BETA = 7.875/(VM^2 * 3) with VM the stored single;
  // the exact rational model of integration_model_test.cpp reproduces these bits.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(p.VM), 0x3fcaaaabu);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(p.ALFA), 0x3f91c8d5u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(p.BETA), 0x3f860717u);
}

TEST(Integration, UniformProfileOverTheFullDepthGivesOne) {
  const Profile p = computed(2, 2, 5, 0, {{1, 0}, {1, 2}});
  EXPECT_EQ(p.VM, 1.0f);
  EXPECT_EQ(p.ALFA, 1.0f);
  EXPECT_EQ(p.BETA, 1.0f);
}

TEST(Integration, TheBottomWidthCancelsInARectangle) {
  const std::vector<Point> points{{0.5f, 0}, {1.25f, 1}, {1.5f, 2}};
  const Profile narrow = computed(3, 2, 1, 0, points);
  const Profile wide = computed(3, 2, 8, 0, points);
  EXPECT_EQ(narrow.VM, wide.VM);
  EXPECT_EQ(narrow.ALFA, wide.ALFA);
  EXPECT_EQ(narrow.BETA, wide.BETA);
}

TEST(Integration, AProfileOfMoreThanElevenPointsComputes) {
  // 15 equal velocities over the full depth of a rectangle: every coefficient is one.
  std::vector<Point> points;
  for (int k = 0; k < 15; ++k)
    points.push_back({2, static_cast<float>(k)});
  const Profile p = computed(15, 14, 3, 0, points);
  EXPECT_EQ(p.VM, 2.0f);
  EXPECT_EQ(p.ALFA, 1.0f);
  EXPECT_EQ(p.BETA, 1.0f);
}

TEST(Integration, NegativeVelocitiesKeepTheSignOfTheCube) {
  Profile p;
  p.B = 1;
  p.I = 1;
  p.V[1] = -2;
  point_products(p);
  EXPECT_EQ(p.W1[1], -2.0f);
  EXPECT_EQ(p.W2[1], 4.0f);
  EXPECT_EQ(p.W3[1], -8.0f);
}

TEST(Integration, FaultsEndTheRunWithTheirErrors) {
  struct Case {
    const char* what;
    float N, H, B, Z;
    std::vector<Point> points;
    std::uint16_t error;
  } cases[] = {
      // A = 0 and S1 is not: a non-zero value divided by zero.
      {"zero depth", 2, 0, 2, 1, {{1, 0}, {1, 1}}, console::kErrDivisionByZero},
      // No interval: VM = 0 / A = 0, then ALFA = 0 / 0.
      {"one point", 1, 1, 2, 1, {{1, 0}}, console::kErrOverflow},
      // Slot 4 of the sums was never written, so VM is 0 again.
      {"N = 3.5", 3.5f, 1, 2, 1, {{1, 0}, {1.5f, 0.5f}, {2, 1}}, console::kErrOverflow},
      // The square of 1e20 times a width of 1 is beyond the single range.
      {"huge velocity", 2, 1, 1, 0, {{1e20f, 0}, {1, 1}}, console::kErrOverflow},
      {"cube overflow", 2, 1, 1, 0, {{1e13f, 0}, {1, 1}}, console::kErrOverflow},
      {"negative N", -1, 1, 1, 0, {}, console::kErrSubscriptOutOfRange},
      {"N = 21", 21, 1, 1, 0, {}, console::kErrSubscriptOutOfRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(error_of(c.N, c.H, c.B, c.Z, c.points), c.error);
  }
}

TEST(Integration, NThatRoundsDownUsesTheLastSums) {
  const Profile p = computed(3.4f, 1, 2, 1, {{1, 0}, {1.5f, 0.5f}, {2, 1}});
  EXPECT_EQ(std::bit_cast<std::uint32_t>(p.VM), 0x3fcaaaabu);
}

TEST(Integration, TinyVelocitiesUnderflowSilently) {
  const Profile p = computed(2, 1, 3, 0, {{1e-20f, 0}, {1e-20f, 1}});
  EXPECT_EQ(p.W3[1], 0.0f);
  EXPECT_GT(p.W2[1], 0.0f);  // a subnormal single
  EXPECT_LT(p.W2[1], 1.2e-38f);
}

TEST(Slot, SubscriptsOutsideTheArraysAreError9) {
  for (console::Value s : {-1.0L, 21.0L, 20.6L}) {
    SCOPED_TRACE(static_cast<double>(s));
    try {
      slot(s);
      ADD_FAILURE() << "no error";
    } catch (const console::ProgramEnding& e) {
      EXPECT_EQ(e.error_code, console::kErrSubscriptOutOfRange);
    }
  }
  EXPECT_EQ(slot(console::Value(20.4L)), 20);
  EXPECT_EQ(slot(console::Value(0.0L)), 0);
}

}  // namespace
}  // namespace calc
