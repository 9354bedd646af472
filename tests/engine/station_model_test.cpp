/*
 * Tests how station arrays are filled. RecordDistributor spreads each record over its station
 * range with half values at the range ends, so ranges that meet add to the mean, and it links
 * continued records into linearly interpolated chains. AddSpecifiedPoint sets case codes around
 * restrained stations and checks their order, and HasDataBeyondTip looks past the tip. The last
 * tests check NearestStation, SameDepth and DeeperThan, whose round-off tolerance scales with the
 * station spacing.
 */
#include "station_model.h"

#include <gtest/gtest.h>

namespace kestra {
namespace {

class StationModelTest : public ::testing::Test {
 protected:
  void SetUp() override { m.Reset(40, 12.0); }

  // As these tests check it, the returned code is 1 for a lone record, 2 when a continued record
  // opens a chain, 4 for a middle link and 3 for the record that ends the chain.
  int Add(RecordDistributor& d, int from, int to, int kont, double ei) {
    StationValues v;
    v.EI = ei;
    FillError e;
    const int k = d.Add(m, from, to, kont, v, e);
    EXPECT_EQ(e, FillError::None);
    return k;
  }
  // StationIndex also accepts station -1 and stations 41 and 42 past the tip.
  double EI(int station) const { return m.EI[StationIndex(station)]; }

  StationModel m;
};

TEST_F(StationModelTest, SingleRangeHasHalfValuesAtItsEnds) {
  RecordDistributor d;
  EXPECT_EQ(Add(d, 0, 40, 0, 100.0), 1);
  EXPECT_DOUBLE_EQ(EI(0), 50.0);
  EXPECT_DOUBLE_EQ(EI(1), 100.0);
  EXPECT_DOUBLE_EQ(EI(39), 100.0);
  EXPECT_DOUBLE_EQ(EI(40), 50.0);
  EXPECT_DOUBLE_EQ(EI(41), 0.0);
}

TEST_F(StationModelTest, RangesMeetingAtAStationAddUp) {
  RecordDistributor d;
  Add(d, 0, 20, 0, 100.0);
  Add(d, 20, 40, 0, 300.0);
  EXPECT_DOUBLE_EQ(EI(20), 200.0);  // the mean of the two
  EXPECT_DOUBLE_EQ(EI(19), 100.0);
  EXPECT_DOUBLE_EQ(EI(21), 300.0);
}

TEST_F(StationModelTest, ContinuedRecordsVaryLinearly) {
  RecordDistributor d;
  EXPECT_EQ(Add(d, 0, 10, 1, 100.0), 2);
  EXPECT_DOUBLE_EQ(EI(5), 0.0) << "nothing distributed before the chain ends";
  EXPECT_EQ(Add(d, 99, 40, 0, 500.0), 3);  // its from-station is not used
  // The chain runs linearly from 100 at station 0 to 500 at 40, giving 200 at 10 and 400 at 30;
  // only its outer ends are halved, to 50 and 250.
  EXPECT_DOUBLE_EQ(EI(0), 50.0);
  EXPECT_DOUBLE_EQ(EI(10), 200.0);
  EXPECT_DOUBLE_EQ(EI(30), 400.0);
  EXPECT_DOUBLE_EQ(EI(40), 250.0);
}

TEST_F(StationModelTest, ChainOfThreeGivesFullValueAtTheLink) {
  RecordDistributor d;
  Add(d, 0, 0, 1, 100.0);
  EXPECT_EQ(Add(d, 0, 20, 1, 300.0), 4);
  EXPECT_EQ(Add(d, 0, 40, 0, 300.0), 3);
  // The chain of 100 at 0, 300 at 20 and 300 at 40 gives 200 at 10 and keeps the full 300 at the
  // link.
  EXPECT_DOUBLE_EQ(EI(10), 200.0);
  EXPECT_DOUBLE_EQ(EI(20), 300.0);
  EXPECT_DOUBLE_EQ(EI(40), 150.0);
}

TEST_F(StationModelTest, SingleStationGetsTheFullValue) {
  RecordDistributor d;
  Add(d, 7, 7, 0, 123.0);
  EXPECT_DOUBLE_EQ(EI(7), 123.0);
}

TEST_F(StationModelTest, ErrorsOfOrderAndRange) {
  StationValues v;
  v.EI = 1.0;
  FillError e;
  {
    RecordDistributor d;
    d.Add(m, 10, 12, 1, v, e);
    d.Add(m, 0, 5, 0, v, e);  // the chain would run upwards
    EXPECT_EQ(e, FillError::StationsNotInOrder);
  }
  {
    RecordDistributor d;
    d.Add(m, 0, 5000, 0, v, e);
    EXPECT_EQ(e, FillError::StationOutsideWall);
  }
  {
    RecordDistributor d;
    d.Add(m, -50, 3, 0, v, e);
    EXPECT_EQ(e, FillError::StationOutsideWall);
  }
}

TEST_F(StationModelTest, SpecifiedPointsSetCaseCodes) {
  int last = StationIndex(-1);
  // last carries the previous record's station between calls. The codes read type 1 as deflection,
  // 2 as slope and 3 as both.
  EXPECT_EQ(AddSpecifiedPoint(m, 1, 0, 0.0, 0.0, last), FillError::None);
  EXPECT_EQ(AddSpecifiedPoint(m, 2, 10, 0.0, 0.5, last), FillError::None);
  EXPECT_EQ(AddSpecifiedPoint(m, 2, 10, 0.0, 0.5, last), FillError::None)
      << "two records at one station are accepted";
  EXPECT_EQ(AddSpecifiedPoint(m, 3, 40, 0.1, 0.2, last), FillError::None);
  EXPECT_EQ(m.KCASE[StationIndex(0)], kDeflectionSpecified);
  // A slope at 10 marks 9 and 11 as its neighbours and leaves 10 ordinary; the type 3 record at 40
  // marks 39 and 41 the same way.
  EXPECT_EQ(m.KCASE[StationIndex(9)], kBeforeSpecifiedSlope);
  EXPECT_EQ(m.KCASE[StationIndex(10)], kOrdinary);
  EXPECT_EQ(m.KCASE[StationIndex(11)], kAfterSpecifiedSlope);
  EXPECT_EQ(m.KCASE[StationIndex(39)], kBeforeSpecifiedSlope);
  EXPECT_EQ(m.KCASE[StationIndex(40)], kDeflectionAndSlope);
  EXPECT_EQ(m.KCASE[StationIndex(41)], kAfterSpecifiedSlope);
  // The duplicate record at 10 is counted too.
  EXPECT_EQ(m.specified_count, 4);
  EXPECT_EQ(AddSpecifiedPoint(m, 1, 39, 0.0, 0.0, last),
            FillError::StationsNotInOrder);
  int fresh = StationIndex(-1);
  // Starting from -1, station -2 runs backwards, while 43 lies outside the wall.
  EXPECT_EQ(AddSpecifiedPoint(m, 1, -2, 0.0, 0.0, fresh),
            FillError::StationsNotInOrder);
  EXPECT_EQ(AddSpecifiedPoint(m, 1, 43, 0.0, 0.0, fresh),
            FillError::StationOutsideWall);
}

TEST_F(StationModelTest, DataBeyondTheTip) {
  EXPECT_FALSE(HasDataBeyondTip(m));
  // EI at 5 and P at -5 on the same station are still found.
  m.EI[StationIndex(41)] = 5.0;
  m.P[StationIndex(41)] = -5.0;  // values of opposite sign must not cancel
  EXPECT_TRUE(HasDataBeyondTip(m));
  m.Reset(40, 12.0);
  m.Q[StationIndex(42)] = 1.0;  // loads two below the tip never act
  EXPECT_FALSE(HasDataBeyondTip(m));
  // S at 41 counts, unlike Q at 42.
  m.S[StationIndex(41)] = 1.0;
  EXPECT_TRUE(HasDataBeyondTip(m));
}

// A depth a few digits off a station or a half station is on it; halves
// still round away from zero. Depths are given as station ratios times HINC.
TEST(NearestStation, DepthsWithinRoundOffOfAStationOrHalfCountAsOnIt) {
  // The quarter case works out to (0.25 x 252.00001 + 119.99999)/6 = 30.49999875, which is 1.25e-6
  // of a station below the half and still rounds up to 31. A depth 3e-5 below the half rounds down
  // to 30.
  struct Case {
    const char* name;
    double ratio, hinc;
    int station;
  };
  // clang-format off
  const Case cases[] = {
      {"on a station",               20.0,                 6.0,   20},
      {"1e-10 above a station",      20.0 * (1 + 1e-10),   6.0,   20},
      {"1e-10 below a station",      20.0 * (1 - 1e-10),   6.0,   20},
      {"HINC 1e-9 long",             60.0 / (1 + 1e-9),    0.1,   60},
      {"a genuine half",             0.5,                  6.0,    1},
      {"a genuine half above",       30.5,                 6.0,   31},
      {"a negative half",            -0.5,                 6.0,   -1},
      {"1e-9 below a half",          30.5 * (1 - 1e-9),    6.0,   31},
      {"1e-9 above a half",          30.5 * (1 + 1e-9),    6.0,   31},
      {"1e-9 inside a negative half",-0.5 * (1 - 1e-9),    6.0,   -1},
      {"H 119.99999 in, quarter",    (0.25 * (372 - 119.99999) + 119.99999) / 6, 6.0, 31},
      {"clearly below a half",       30.5 - 1e-3,          6.0,   30},
      {"just beyond the tolerance",  30.5 - 3e-5,          6.0,   30},
      {"between stations",           20.4,                 0.1,   20},
      {"far outside any wall",       1e12,                 1.0, 1000000},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NearestStation(c.ratio * c.hinc, c.hinc), c.station);
  }
}

TEST(NearestStation, DepthComparisonsIgnoreRoundOff) {
  const double hinc = 0.1;
  EXPECT_TRUE(SameDepth(6.0, 60 * hinc * (1 + 1e-9), hinc));
  // Within round-off, DeeperThan is false in either order.
  EXPECT_FALSE(DeeperThan(60 * hinc * (1 + 1e-9), 6.0, hinc));
  EXPECT_FALSE(DeeperThan(6.0, 60 * hinc * (1 - 1e-9), hinc));
  EXPECT_FALSE(SameDepth(6.0, 6.001, hinc));
  EXPECT_TRUE(DeeperThan(6.001, 6.0, hinc));
  EXPECT_FALSE(DeeperThan(6.0, 6.001, hinc));
  // The tolerance scales with the spacing.
  EXPECT_TRUE(SameDepth(120.0, 119.99999, 6.0));
  // 1.1999999 lies 1.7e-5 of a 0.006 spacing from 1.2, ten times the 1.7e-6 of a 6 spacing between
  // 119.99999 and 120, so it no longer matches.
  EXPECT_FALSE(SameDepth(1.2, 1.1999999, 0.006));
}

}  // namespace
}  // namespace kestra
