// The integration against a model of it in exact rationals: every operation on working values
// is computed exactly and rounded to a 64-bit significand, every assignment to a single, both
// to nearest with ties to even, in the order and grouping of the calculation. `power` is the
// service's own (its log/exp method is tested on its own), taken exactly as it returns.
// Over seeded random profiles every stored single must agree bit for bit, and a profile that
// faults must fault with the same error.

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "calc/integration.h"
#include "console/errors.h"
#include "tests/support/exact_real.h"
#include "tests/support/integration_model.h"

namespace calc {
namespace {

using namespace integration_model;

// The only lines that know how a Column of the Profile is indexed.
float stored(const Column& c, int slot) {
  return c[static_cast<std::size_t>(slot)];
}
// Feeds the profile as the dialogue does: each point's products as its height arrives.
void feed(Profile& p, const Input& in) {
  p.N = in.N;
  p.H = in.H;
  p.B = in.B;
  p.Z = in.Z;
  for (std::size_t k = 0; k < in.points.size(); ++k) {
    p.I = static_cast<float>(k + 1);
    p.V[k + 1] = in.points[k].v;
    p.Y[k + 1] = in.points[k].y;
    point_products(p);
  }
}

struct Computed {
  Profile p;
  std::uint16_t error = 0;
};

Computed computed(const Input& in) {
  Computed c;
  try {
    feed(c.p, in);
    integrate(c.p);
  } catch (const console::ProgramEnding& e) {
    c.error = e.error_code;
  }
  return c;
}

std::uint32_t bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}

// Every stored single of the service against the model's, bit for bit.
void expect_same_singles(const Profile& p, const Model& m) {
  const struct {
    const char* name;
    const Column Profile::*service;
    const Model::Slots Model::*model;
  } columns[] = {
      {"V", &Profile::V, &Model::V},    {"Y", &Profile::Y, &Model::Y},
      {"W1", &Profile::W1, &Model::W1}, {"W2", &Profile::W2, &Model::W2},
      {"W3", &Profile::W3, &Model::W3}, {"DY", &Profile::DY, &Model::DY},
      {"M1", &Profile::M1, &Model::M1}, {"Q1", &Profile::Q1, &Model::Q1},
      {"Q2", &Profile::Q2, &Model::Q2}, {"Q3", &Profile::Q3, &Model::Q3},
      {"S1", &Profile::S1, &Model::S1}, {"S2", &Profile::S2, &Model::S2},
      {"S3", &Profile::S3, &Model::S3},
  };
  for (const auto& c : columns) {
    for (int k = 0; k < kSlots; ++k) {
      const float want = (m.*c.model)[static_cast<std::size_t>(k)];
      EXPECT_EQ(bits(stored(p.*c.service, k)), bits(want)) << c.name << "(" << k << ") " << want;
    }
  }
  const struct {
    const char* name;
    float service, model;
  } scalars[] = {
      {"T", p.T, m.T},    {"A", p.A, m.A},          {"LIMIT", p.LIMIT, m.LIMIT},
      {"VM", p.VM, m.VM}, {"ALFA", p.ALFA, m.ALFA}, {"BETA", p.BETA, m.BETA},
  };
  for (const auto& s : scalars)
    EXPECT_EQ(bits(s.service), bits(s.model)) << s.name << " " << s.model;
}

// A number as it would be typed: 1 to 7 significant digits, between 0.001 and 1000.
float typed(std::mt19937_64& rng) {
  const int digits = std::uniform_int_distribution<int>(1, 7)(rng);
  long lowest = 1;
  for (int d = 1; d < digits; ++d)
    lowest *= 10;
  const long m = std::uniform_int_distribution<long>(lowest, lowest * 10 - 1)(rng);
  const int e = std::uniform_int_distribution<int>(-digits - 2, 3 - digits)(rng);
  const std::string text = std::to_string(m) + "e" + std::to_string(e);
  return std::strtof(text.c_str(), nullptr);
}

Input random_profile(std::mt19937_64& rng) {
  Input in;
  const int n = std::uniform_int_distribution<int>(2, 20)(rng);
  in.N = static_cast<float>(n);
  in.H = typed(rng);
  in.B = typed(rng);
  in.Z = rng() % 4 == 0 ? 0.0f : typed(rng);  // a rectangle now and then
  for (int k = 0; k < n; ++k) {
    float v = typed(rng);
    if (rng() % 8 == 0) v = -v;  // a reverse-flow point now and then
    // Heights in any order; now and then one repeats the one before, a step of zero.
    const float y = rng() % 10 == 0 && k > 0 ? in.points.back().y : typed(rng);
    in.points.push_back({v, y});
  }
  return in;
}

TEST(IntegrationModel, RandomProfilesStoreTheModelsSingles) {
  std::mt19937_64 rng(20261223);
  int faulted = 0;
  for (int run = 0; run < 3000; ++run) {
    const Input in = random_profile(rng);
    const Model m = modelled(in);
    const Computed c = computed(in);
    SCOPED_TRACE(testing::Message() << "profile " << run << ", N = " << in.N);
    ASSERT_EQ(c.error, m.error);
    if (m.error != 0) {
      ++faulted;
      continue;
    }
    expect_same_singles(c.p, m);
    if (HasFailure()) return;  // one profile's differences are enough to read
  }
  EXPECT_LT(faulted, 30) << "the random profiles should mostly compute";
}

TEST(IntegrationModel, WorkedExampleAndFaultsAgreeWithTheModel) {
  const Input cases[] = {
      {3, 1, 2, 1, {{1, 0}, {1.5f, 0.5f}, {2, 1}}},
      {2, 2, 5, 0, {{1, 0}, {1, 2}}},
      {2, 0, 2, 1, {{1, 0}, {1, 1}}},        // A = 0: division by zero
      {2, 1, 2, 1, {{1, 0.5f}, {1, 0.5f}}},  // no height step: VM = 0, ALFA = 0 / 0
      {2, 1, 1, 0, {{1e20f, 0}, {1, 1}}},    // W2 overflows
      // Each W3 underflows to -0, so Q3 is -0, S3 = +0 + -0 is +0, and ALFA = +0 / (a negative)
      // is -0.
      {2, 1, 3, 0, {{-1e-20f, 0}, {-1e-20f, 1}}},
  };
  for (const Input& in : cases) {
    SCOPED_TRACE(testing::Message() << "N = " << in.N << ", H = " << in.H);
    const Model m = modelled(in);
    const Computed c = computed(in);
    ASSERT_EQ(c.error, m.error);
    if (m.error == 0) expect_same_singles(c.p, m);
  }
  const Model worked = modelled(cases[0]);
  EXPECT_EQ(bits(worked.VM), 0x3fcaaaabu);
  EXPECT_EQ(bits(worked.ALFA), 0x3f91c8d5u);
  EXPECT_EQ(bits(worked.BETA), 0x3f860717u);
  EXPECT_EQ(bits(modelled(cases[5]).ALFA), bits(-0.0f));
}

}  // namespace
}  // namespace calc
