/*
 * Checks ProjectFactors and SetUnits. ProjectFactors(from, to) gives one factor per scalar kind,
 * plus a flag saying whether a conversion happens at all. SetUnits converts the tables and the
 * surcharge rows, and reaches the rest of the program only through UnitSwitchHooks callbacks for
 * scalars, the stored unit system and dialog redisplay. It returns the clamped target system. The
 * fixture records every hook call, so each test can check its effects.
 */
#include "set_units.h"

#include <gtest/gtest.h>

#include "input_tables.h"

namespace kestra {
namespace {

// A round trip changes 120 into 120.0000648, a relative drift of 5.4e-7, because the length
// factors are rounded.
TEST(ProjectFactors, FiveSignificantFigures) {
  // English to SI and back leaves a free height of 120 in slightly above
  // 120: the scalars use rounded factors.
  const ProjectUnitFactors to_si = ProjectFactors(1, 2);
  const ProjectUnitFactors to_english = ProjectFactors(2, 1);
  Extended free_height = 120;
  free_height *= to_si.For(ScalarKind::kLength);
  free_height *= to_english.For(ScalarKind::kLength);
  EXPECT_GT(free_height, 120);
  EXPECT_NEAR(static_cast<double>(free_height), 120.0000648, 1e-9);

  // The force-per-area factor must equal the full quotient exactly, unlike the rounded length
  // factors above.
  EXPECT_EQ(to_si.For(ScalarKind::kForcePerArea),
            0.004448222468060651 / (0.0254 * 0.0254));
  // System 3 on either side, or the same system on both sides, means no conversion. In that case
  // every factor is 1, as the next check shows for 3 to 2.
  EXPECT_FALSE(ProjectFactors(1, 3).converts);
  EXPECT_FALSE(ProjectFactors(3, 2).converts);
  EXPECT_FALSE(ProjectFactors(2, 2).converts);
  EXPECT_EQ(ProjectFactors(3, 2).For(ScalarKind::kForcePerArea), 1);
  EXPECT_TRUE(ProjectFactors(0, 2).converts);  // 0 is taken as English
}

// SetUp resets the tables before each test, so cells and units never carry over from one test to
// the next.
class SetUnitsTest : public ::testing::Test {
 protected:
  void SetUp() override { tables.Reset(); }

  UnitSwitchHooks Hooks() {
    UnitSwitchHooks hooks;
    // uniform_surcharge stands for every scalar and is scaled by the force-per-area factor.
    hooks.convert_scalars = [this](const ProjectUnitFactors& f) {
      uniform_surcharge *= f.For(ScalarKind::kForcePerArea);
    };
    hooks.store_units = [this](int units) { stored_units = units; };
    hooks.tables = tables.AllTables();
    hooks.redisplay_dialogs = [this] { ++redisplays; };
    hooks.surcharge_table = &tables.SurchargeTable;
    return hooks;
  }

  InputTables tables;
  Extended uniform_surcharge = 1;
  int stored_units = 0;
  int redisplays = 0;
};

// Surcharge magnitudes are converted according to the row's load type: 1 as a force, 2 as force
// per length, 3 as force per area. Any other type, such as 9, is left unchanged.
TEST_F(SetUnitsTest, ConvertsScalarsTablesAndSurchargeRowsByType) {
  TGridTable& s = tables.SurchargeTable;
  s.SetRowCount(4);
  const int types[] = {1, 2, 3, 9};
  for (int row = 0; row < 4; ++row) {
    s.SetCellInteger(surcharges::kLoadType, row, types[row]);
    s.SetCellFloat(surcharges::kMagnitude, row, 100);
    s.SetCellFloat(surcharges::kDistance, row, 10);
  }
  tables.TiebackTable1.SetCellFloat(0, 0, 10);  // depth, ft

  EXPECT_EQ(SetUnits(1, 2, Hooks()), 2);
  EXPECT_EQ(stored_units, 2);
  EXPECT_EQ(redisplays, 1);
  const Extended force = 0.004448222468060651;
  const Extended length = 0.0254;
  EXPECT_EQ(*s.CellFloat(1, 0), 100 * force);
  EXPECT_EQ(*s.CellFloat(1, 1), 100 * (force / length));
  EXPECT_EQ(*s.CellFloat(1, 2), 100 * (force / (length * length)));
  EXPECT_EQ(*s.CellFloat(1, 3), 100);  // unknown load type: left alone
  // Cell text shows every digit of the converted value, so an unrounded table factor is visible in
  // the string.
  EXPECT_EQ(s.CellText(surcharges::kDistance, 0), "254.000000001016");
  EXPECT_EQ(tables.TiebackTable1.CellText(0, 0), "3.048000000012192");
  EXPECT_EQ(uniform_surcharge, force / (length * length));
  for (TGridTable* t : tables.AllTables()) EXPECT_EQ(t->TableUnits(), 2);
}

// System 3 only relabels. Going 2 to 3 and back again leaves both the stiffness cell and
// uniform_surcharge as they were, while the header shows generic F-L units.
TEST_F(SetUnitsTest, SystemThreeChangesLabelsOnly) {
  tables.PileSect.SetCellFloat(3, 0, 5e6);
  SetUnits(1, 2, Hooks());
  const Extended si = *tables.PileSect.CellFloat(3, 0);
  uniform_surcharge = 7;
  EXPECT_EQ(SetUnits(2, 3, Hooks()), 3);
  EXPECT_EQ(*tables.PileSect.CellFloat(3, 0), si);
  EXPECT_EQ(tables.PileSect.HeaderText(3, 0),
            "Flexural Stiffness (EI) (F-L^2)  ");
  EXPECT_EQ(SetUnits(3, 2, Hooks()), 2);
  EXPECT_EQ(*tables.PileSect.CellFloat(3, 0), si);
  EXPECT_EQ(uniform_surcharge, 7);
}

// Requests below 1 become 1 and requests above 3 become 3, and the clamped value is what gets
// stored.
TEST_F(SetUnitsTest, ClampsTheRequestedSystem) {
  EXPECT_EQ(SetUnits(1, 0, Hooks()), 1);
  EXPECT_EQ(SetUnits(1, 42, Hooks()), 3);
  EXPECT_EQ(stored_units, 3);
}

}  // namespace
}  // namespace kestra
