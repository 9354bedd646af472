#include "soil/py_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kestra {
namespace {

PyPointInput Clay(double c, double gamma, double b, double x, double e50) {
  PyPointInput in;
  in.c = in.ca = c;
  in.gamma = gamma;
  in.b = b;
  in.x = in.xe = in.depth = x;
  in.e50 = e50;
  in.RWA = 2.0;
  return in;
}

// Matlock (1970), static soft clay: pu = Np c b with Np = 3 + gamma' x/c +
// 0.5 x/b up to 9; p = 0.5 pu (y/y50)^(1/3) up to 8 y50, y50 = 2.5 E50 b.
TEST(PyModels, SoftClay) {
  const PyCurve cv = SoftClayCurve(Clay(50, 8, 0.6, 1.0, 0.01));
  const double pu = (3 + 0.16 + 0.5 / 0.6) * 50 * 0.6;
  EXPECT_NEAR(cv.pu, 119.8, 0.05);
  EXPECT_NEAR(cv.pu, pu, 1e-9);
  const double y50 = 2.5 * 0.01 * 0.6;
  // f = 0.125 puts a point at y50: none in the list, so check the law on
  // the points that are there, and the plateau at 8 y50.
  for (int k = 1; k < kCurvePoints; ++k) {
    const double y = cv.y[k];
    const double expected = y <= 8 * y50 ? 0.5 * pu * std::cbrt(y / y50) : pu;
    EXPECT_NEAR(cv.p[k], expected, 1e-9 * pu) << k;
  }
  EXPECT_DOUBLE_EQ(cv.y[15], 8 * y50);
  EXPECT_NEAR(cv.p[15], pu, 1e-9);
  EXPECT_NEAR(0.5 * pu * std::cbrt(1.0), 0.5 * cv.pu, 1e-12) << "p at y50";

  EXPECT_NEAR(SoftClayCurve(Clay(50, 8, 0.6, 20.0, 0.01)).pu, 9 * 50 * 0.6, 1e-9)
      << "deep: Np capped at 9";
  PyPointInput wall = Clay(50, 8, 0.6, 1.0, 0.01);
  wall.RWA = 1.0;
  EXPECT_NEAR(SoftClayCurve(wall).pu, 1.0 * 8 * 0.6 + 2 * 50 * 0.6, 1e-9)
      << "continuous wall";
  EXPECT_FALSE(SoftClayCurve(Clay(50, 8, 0.6, 1.0, 0.0)).error.empty())
      << "E50 = 0 is refused";
}

TEST(PyModels, ClayShiftOnlyWhenPositive) {
  PyPointInput in = Clay(10, 8, 0.5, 1.0, 0.01);
  in.SIGV_LP = 100;
  EXPECT_NEAR(SoftClayCurve(in).shift, 0.5 * 100 - 2 * 10 * 0.5, 1e-12);
  in.c = 60;
  EXPECT_EQ(SoftClayCurve(in).shift, 0.0);
}

// Reese, Cox & Koop (1975), stiff clay below free water: As by x/b.
TEST(PyModels, StiffClayFactors) {
  EXPECT_NEAR(StiffClayAs(2.5), 0.505, 1e-12);
  EXPECT_NEAR(StiffClayAs(0.0), 0.0, 1e-12);
  EXPECT_NEAR(StiffClayAs(7.0), 0.62, 1e-12) << "last segment extended";
  PyPointInput in = Clay(100, 9, 0.6, 1.5, 0.005);
  in.k = 1e9;
  const PyCurve cv = StiffClayWithFreeWaterCurve(in);
  const double pct = 2 * 100 * 0.6 + 9 * 0.6 * 1.5 + 2.83 * 100 * 1.5;
  const double pc = std::min(pct, 11 * 100 * 0.6);
  const double As = StiffClayAs(2.5), y50 = 0.005 * 0.6;
  EXPECT_NEAR(cv.y[2], As * y50, 1e-15);
  EXPECT_NEAR(cv.p[2], 0.5 * pc * std::sqrt(As), 1e-9);
  EXPECT_NEAR(cv.p[16], 0.5 * pc * std::sqrt(6 * As) - 0.411 * pc - 0.75 * pc * As, 1e-9);
  in.k = 0.0;
  EXPECT_NEAR(StiffClayWithFreeWaterCurve(in).p[2], cv.p[2], 1e-9)
      << "no modulus given: no initial line, rather than no resistance";
  in.k = 10.0;
  EXPECT_NEAR(StiffClayWithFreeWaterCurve(in).p[2], 10.0 * 1.5 * cv.y[2], 1e-12)
      << "a soft initial line governs";
}

TEST(PyModels, StiffClayWithoutFreeWater) {
  const PyCurve cv = StiffClayWithoutFreeWaterCurve(Clay(100, 9, 0.6, 1.5, 0.005));
  const double pu = std::min(3 * 100 * 0.6 + 9 * 0.6 * 1.5 + 0.5 * 100 * 1.5, 9 * 100 * 0.6);
  const double y50 = 2.5 * 0.005 * 0.6;
  EXPECT_NEAR(cv.pu, pu, 1e-9);
  EXPECT_NEAR(cv.y[14], 16 * y50, 1e-15);
  EXPECT_NEAR(cv.p[14], 0.5 * pu * std::pow(16.0, 0.25), 1e-9);
  EXPECT_NEAR(cv.p[16], pu, 1e-9);
  EXPECT_NEAR(cv.y[16], 20 * y50, 1e-15);
}

// Reese, Cox & Koop (1974), static sand: A and B by x/b.
TEST(PyModels, SandFactorsAndShape) {
  EXPECT_NEAR(SandFactorA(0.75), 2.295, 1e-12);
  EXPECT_NEAR(SandFactorB(0.75), 1.685, 1e-12);
  EXPECT_NEAR(SandFactorA(8.0), 0.88, 1e-12);
  PyPointInput in;
  in.b = 0.6;
  in.x = in.xe = in.depth = 3.0;
  in.gamma = 10;
  in.phi = 35 * 3.1416 / 180;
  in.k = 20000;
  in.RWA = 2.0;
  const PyCurve cv = SandCurve(in);
  ASSERT_TRUE(cv.error.empty());
  const double ps = std::min(cv.pst, cv.psd);
  EXPECT_NEAR(cv.pu, SandFactorA(5.0) * ps, 1e-9);
  EXPECT_NEAR(cv.p[15], cv.pu, 1e-9 * cv.pu) << "pu at yu";
  EXPECT_NEAR(cv.y[15], 3 * 0.6 / 80, 1e-12);
  EXPECT_NEAR(cv.p[12], SandFactorB(5.0) * ps, 1e-9 * cv.pu) << "pm at ym";
  for (int k = 1; k < kCurvePoints; ++k) {
    EXPECT_LE(cv.p[k], in.k * in.x * cv.y[k] * (1 + 1e-12)) << k;
    EXPECT_GE(cv.p[k], cv.p[k - 1] - 1e-9) << k;
  }
  in.phi = 0;
  EXPECT_FALSE(SandCurve(in).error.empty()) << "a sand without friction is refused";
}

TEST(PyModels, SiltArrangementsStayBelowTheInitialLine) {
  for (double k : {1e2, 1e4, 1e6, 1e8}) {
    PyPointInput in;
    in.b = 0.6;
    in.x = in.xe = in.depth = 2.0;
    in.gamma = 9;
    in.c = 20;
    in.phi = 25 * 3.1416 / 180;
    in.k = k;
    in.RWA = 2.0;
    const PyCurve cv = SiltCurve(in);
    ASSERT_TRUE(cv.error.empty());
    for (int j = 0; j < kCurvePoints; ++j) {
      EXPECT_TRUE(std::isfinite(cv.p[j]) && std::isfinite(cv.y[j])) << k << " " << j;
      EXPECT_LE(cv.p[j], k * in.x * cv.y[j] * (1 + 1e-12) + 1e-12) << k << " " << j;
    }
  }
}

// Silt whose points fall in the first arrangement: the sand shape with the
// silt's own n = pk/(|m| ym), C and yk. Worked by hand for b = 0.6 m,
// x = 6.7 m, gamma' = 9 kN/m3, c = 20 kPa, phi = 25 deg, k = 500000 kN/m3:
// ps = 566.58, pc = 108, A = 0.88, pu = 498.59, pk = 1.5 ps + pc = 957.87,
// m = -36742.4, n = 2.60699, C = 5603.70, yk = 3.1306E-05.
TEST(PyModels, SiltFirstArrangementUsesTheSiltParabola) {
  PyPointInput in;
  in.b = 0.6;
  in.x = in.xe = in.depth = 6.7;
  in.gamma = 9;
  in.c = 20;
  in.phi = 25 * 3.1416 / 180;
  in.k = 500000;
  in.RWA = 2.0;
  const PyCurve cv = SiltCurve(in);
  ASSERT_TRUE(cv.error.empty());
  EXPECT_NEAR(cv.pu, 498.5909, 1e-3);
  // clang-format off
  const double hand[kCurvePoints][2] = {
      {0,                 0},
      {1.56528449e-05,    52.4370304},   // the initial line k x y
      {3.130568979e-05,   104.8740608},  // yk
      {0.001028175121,    400.2687711},  // the parabola C y^(1/n)
      {0.002025044552,    519.1183435},
      {0.003021913983,    605.2732844},
      {0.004018783414,    675.2179885},
      {0.005015652845,    735.118572},
      {0.006012522276,    788.0552552},
      {0.007009391707,    835.8193678},
      {0.008006261138,    879.557398},
      {0.009003130569,    920.0535056},
      {0.01,              957.8709243},  // pk at ym
      {0.01416666667,     804.7775969},  // straight down to pu
      {0.01833333333,     651.6842696},
      {0.0225,            498.5909422},  // pu at yu
      {0.027,             498.5909422},
  };
  // clang-format on
  for (int j = 0; j < kCurvePoints; ++j) {
    EXPECT_NEAR(cv.y[j], hand[j][0], 1e-6 * hand[j][0] + 1e-15) << j;
    EXPECT_NEAR(cv.p[j], hand[j][1], 1e-6 * hand[j][1] + 1e-9) << j;
  }

  // Whatever the modulus, no point rises above the larger of pk and pu.
  for (double k : {2e3, 2e4, 5e5, 5e7}) {
    in.k = k;
    const PyCurve c = SiltCurve(in);
    const double pk = 1.5 * c.ps + c.pc;
    for (int j = 0; j < kCurvePoints; ++j)
      EXPECT_LE(c.p[j], std::max(pk, c.pu) * (1 + 1e-12)) << k << " " << j;
  }
}

// Strong rock: su = qu/2, Es = 2000 su, y1 = 0.0004 b, pu = su b.
TEST(PyModels, StrongRock) {
  PyPointInput in;
  in.c = 20000;  // kPa
  in.b = 0.6;
  in.x = 2;
  in.gamma = 12;
  const PyCurve cv = StrongRockCurve(in, 1.0);
  EXPECT_DOUBLE_EQ(cv.su, 10000);
  const double y1 = 0.00024, y2 = 0.00144;
  EXPECT_NEAR(cv.y[16], 16 * y2 / 15, 1e-15);
  EXPECT_NEAR(cv.p[2], 2000 * 10000 * (2 * y2 / 15), 1e-6) << "below y1: Es y";
  EXPECT_NEAR(2000 * 10000 * y1, 4800, 1e-9);
  EXPECT_NEAR(cv.pu, 6000, 1e-9);
  EXPECT_NEAR(cv.p[10], 4800 + 100 * 10000 * (10 * y2 / 15 - y1), 1e-6);
  EXPECT_NEAR(cv.p[15], 0.5 * 12 * 0.6 * 2, 1e-9) << "beyond y2: the residual";
}

TEST(PyModels, WeakRock) {
  PyPointInput in;
  in.c = 5000;
  in.b = 0.5;
  in.e50 = 0.0005;  // krm
  in.k = 1e5;       // rock mass modulus
  in.six = 100;     // RQD
  in.layer_top = 0;
  in.x = 3 * 0.5 - 1e-8;  // xr = 3 b exactly
  const PyCurve cv = WeakRockCurve(in);
  const double alpha = 1 - 100 * 0.006667;
  EXPECT_NEAR(alpha, 1.0 / 3, 1e-4);
  EXPECT_NEAR(cv.pu, 5.2 * alpha * 5000 * 0.5, 1e-6) << "shallow form meets the deep one";
  EXPECT_NEAR(cv.p[0], 500 * 1e5 * cv.y[0], 1e-6);
  EXPECT_LE(cv.p[16], cv.pu + 1e-9);
}

}  // namespace
}  // namespace kestra
