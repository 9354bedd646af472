// Moment, shear and net reaction at the wall's ends and beside restraints
// inside the wall, against closed forms. The difference scheme gives the
// end stations half the stiffness of the wall; what is printed there must
// still be the wall's own moment and shear.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "kestra/analysis.h"

namespace {

struct Pile {
  int ninc = 200;
  double length = 20.0;    // m
  double ei = 50000.0;     // kN m2
  double k = 200000.0;     // kN/m per m of pile
  std::string restraints;  // specified deflection and slope records
  int nspec = 0;
  std::string loads = "1 0 0 100 0 0";  // continuation, from, to, Q, T, P
  double rotational = 0.0;              // rotational spring at the head
  std::string extra_springs;            // more spring records
  int extra_spring_count = 0;
  std::string ei_curves;
  int nmei = 0;

  std::string Text() const {
    const double h = length / ninc;
    std::ostringstream s;
    s.precision(17);
    s << "Pile on linear springs\n"
      << "2 " << nspec << " 1 0 0 0 0 0 " << nmei << " 0\n"
      << ninc << ' ' << h << " 10 1e-9 0 1\n"
      << restraints << "0 " << ninc << " 1 " << ei << '\n'
      << "1\n"
      << loads << '\n';
    const int springs = 1 + (rotational != 0.0) + extra_spring_count;
    s << springs << '\n';
    if (rotational != 0.0) s << "0 0 1 0 " << rotational << '\n';
    s << "0 " << ninc << " 1 " << k * h << " 0\n" << extra_springs;
    s << ei_curves << "0\n";
    return s.str();
  }
};

const kestra::ProblemResults& Only(const kestra::AnalysisResults& r) {
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.problems.size(), 1u);
  return r.problems.front();
}

// Hetenyi, Beams on Elastic Foundation (1946): a long beam on a Winkler
// foundation with its end guided (no rotation) under an end load P has
// y = P lambda/k e^-lx (cos lx + sin lx), M = -P/(2 lambda) e^-lx (cos lx -
// sin lx) and V = P e^-lx cos lx, lambda = (k / 4EI)^(1/4).
TEST(WallEnds, FixedHeadPileOnLinearSpringsGivesHetenyi) {
  for (int ninc : {100, 200, 400}) {
    SCOPED_TRACE(ninc);
    Pile pile;
    pile.ninc = ninc;
    pile.nspec = 1;
    pile.restraints = "2 0 0 0\n";
    const auto results = kestra::Analyse(pile.Text());
    const auto& p = Only(results);
    const double lambda = std::pow(pile.k / (4 * pile.ei), 0.25), P = 100.0;
    // The difference scheme's own error falls as (lambda h)^2: 1.0 % of the
    // head moment at lambda h = 0.2, a quarter of that at 0.1.
    const double tol = ninc >= 200 ? 0.01 : 0.015;
    const auto& top = p.stations.front();
    EXPECT_NEAR(top.moment, -P / (2 * lambda), tol * P / (2 * lambda));
    EXPECT_NEAR(top.shear, P, 0.01 * P);
    EXPECT_NEAR(top.deflection, P * lambda / pile.k, 0.01 * P * lambda / pile.k);
    EXPECT_NEAR(top.ei, pile.ei, 1e-9 * pile.ei);
    double largest = 0.0;
    for (const auto& s : p.stations) {
      const double e = std::exp(-lambda * s.depth);
      const double c = std::cos(lambda * s.depth), n = std::sin(lambda * s.depth);
      EXPECT_NEAR(s.moment, -P / (2 * lambda) * e * (c - n), tol * P / (2 * lambda))
          << "station " << s.station;
      EXPECT_NEAR(s.shear, P * e * c, 0.01 * P) << "station " << s.station;
      largest = std::max(largest, std::fabs(s.moment));
    }
    EXPECT_NEAR(largest, P / (2 * lambda), tol * P / (2 * lambda));
    // The net reactions of the soil and the load close in force.
    double sum = 0.0;
    for (const auto& s : p.stations) sum += s.net_reaction;
    EXPECT_NEAR(sum, 0.0, 1e-6 * P);
  }
}

// The same pile free at its head with a moment T there: M = T e^-lx (cos lx
// + sin lx), V = -2 T lambda e^-lx sin lx (Hetenyi).
TEST(WallEnds, MomentAtAFreeHeadPrintsAtTheHead) {
  Pile pile;
  const double T = 80.0;
  pile.loads = "1 0 0 0 " + std::to_string(T) + " 0";
  const auto results = kestra::Analyse(pile.Text());
  const auto& p = Only(results);
  const double lambda = std::pow(pile.k / (4 * pile.ei), 0.25);
  // The program's sign for an entered moment: the head moment carries it.
  const double sign = p.stations.front().moment < 0 ? -1.0 : 1.0;
  for (const auto& s : p.stations) {
    const double e = std::exp(-lambda * s.depth);
    const double c = std::cos(lambda * s.depth), n = std::sin(lambda * s.depth);
    EXPECT_NEAR(s.moment, sign * T * e * (c + n), 0.01 * T) << "station " << s.station;
    EXPECT_NEAR(s.shear, -sign * 2 * T * lambda * e * n, 0.01 * T * lambda)
        << "station " << s.station;
  }
}

// A free head under a load prints no moment and the applied shear.
TEST(WallEnds, FreeHeadPrintsZeroMomentAndTheAppliedShear) {
  Pile pile;
  const auto results = kestra::Analyse(pile.Text());
  const auto& top = Only(results).stations.front();
  EXPECT_NEAR(top.moment, 0.0, 1e-9);
  EXPECT_NEAR(top.shear, 100.0, 1.0);
  EXPECT_NEAR(top.ei, pile.ei, 1e-9 * pile.ei);
}

// A rotational spring at the head: the head moment is the spring's moment,
// R times the head slope, with the sign that resists the rotation.
TEST(WallEnds, RotationalSpringAtTheHeadPrintsItsMoment) {
  Pile pile;
  pile.rotational = 1e5;
  const auto results = kestra::Analyse(pile.Text());
  const auto& p = Only(results);
  const auto& top = p.stations.front();
  EXPECT_NEAR(std::fabs(top.moment), pile.rotational * std::fabs(top.slope),
              0.01 * pile.rotational * std::fabs(top.slope));
  EXPECT_GT(std::fabs(top.moment), 5.0);  // a real restraint, not noise
  EXPECT_NEAR(top.shear, 100.0, 1.0);
}

// A cantilever fixed at its tip (deflection and slope 0) with a load P at the
// free head and nothing else acting: M = P x below the head (with the
// program's sign), V = P everywhere, the tip reaction -P.
TEST(WallEnds, FixedTipCantileverCarriesTheFullMomentAndShear) {
  for (int ninc : {40, 200}) {
    SCOPED_TRACE(ninc);
    Pile pile;
    pile.ninc = ninc;
    pile.k = 0.0;
    pile.nspec = 1;
    pile.restraints = "3 " + std::to_string(ninc) + " 0 0\n";
    const auto results = kestra::Analyse(pile.Text());
    const auto& p = Only(results);
    const double P = 100.0, L = pile.length;
    for (const auto& s : p.stations) {
      EXPECT_NEAR(s.moment, P * s.depth, 1e-3 * P * L) << "station " << s.station;
      EXPECT_NEAR(s.shear, P, 1e-3 * P) << "station " << s.station;
    }
    EXPECT_NEAR(p.stations.back().net_reaction, -P, 1e-3 * P);
    EXPECT_NEAR(p.stations.back().ei, pile.ei, 1e-9 * pile.ei);
  }
}

// Restraints inside the wall: a rotational spring or a fixed slope at
// station 100 of the fixed-tip cantilever puts a concentrated moment there;
// the shear stays P (no transverse force acts) and the net reaction stays
// zero beside it, as for an entered moment.
TEST(WallEnds, RestraintsInsideTheWallLeaveNoSpikeInShearOrReaction) {
  struct Case {
    const char* name;
    std::string restraints;
    int nspec;
    std::string springs;
    int spring_count;
  };
  const Case cases[] = {
      {"rotational spring", "3 200 0 0\n", 1, "100 100 1 0 2e5\n", 1},
      {"specified slope", "2 100 0 0\n3 200 0 0\n", 2, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pile pile;
    pile.k = 0.0;
    pile.nspec = c.nspec;
    pile.restraints = c.restraints;
    pile.extra_springs = c.springs;
    pile.extra_spring_count = c.spring_count;
    const auto results = kestra::Analyse(pile.Text());
    const auto& p = Only(results);
    for (const auto& s : p.stations) {
      EXPECT_NEAR(s.shear, 100.0, 0.5) << "station " << s.station;
      if (s.station > 0 && s.station < pile.ninc) {
        EXPECT_NEAR(s.net_reaction, 0.0, 0.5) << "station " << s.station;
      }
    }
  }
}

// A moment-EI curve that gives the wall's own EI at every moment changes
// nothing: the end stations keep their own share of the stiffness.
TEST(WallEnds, ConstantMomentEiCurveGivesTheLinearResult) {
  Pile linear;
  linear.nspec = 1;
  linear.restraints = "2 0 0 0\n";
  Pile curved = linear;
  curved.nmei = 1;
  curved.ei_curves = "0 200 2\n0 50000\n1000 50000\n";
  const auto a = kestra::Analyse(linear.Text());
  const auto b = kestra::Analyse(curved.Text());
  const auto& pa = Only(a);
  const auto& pb = Only(b);
  ASSERT_EQ(pa.stations.size(), pb.stations.size());
  for (size_t i = 0; i < pa.stations.size(); ++i) {
    EXPECT_NEAR(pb.stations[i].deflection, pa.stations[i].deflection,
                1e-9 * std::fabs(pa.stations.front().deflection));
    EXPECT_NEAR(pb.stations[i].moment, pa.stations[i].moment, 1e-6);
    EXPECT_EQ(pb.stations[i].ei, pa.stations[i].ei);
  }
}

}  // namespace
