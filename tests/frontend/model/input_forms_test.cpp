#include "input_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "input_tables.h"
#include "units.h"

namespace kestra {
namespace {

const FormField& Field(const char* name) {
  const FormField* f = FindFormField(name);
  EXPECT_NE(f, nullptr) << name;
  return *f;
}

// English depths show in ft and surcharges per ft^2 over the stored inches;
// both dialogs' free height show the same value; SI shows what is stored.
TEST(InputForms, ShownAndStoredValues) {
  InputTables tables;
  TProgramData d(tables);
  d.FreeHeight = 240;
  d.UniformSurcharge = 1;
  EXPECT_EQ(ShownValue(d, Field("DeFH")), 20);
  EXPECT_EQ(ShownValue(d, Field("deHL")), 20);
  EXPECT_EQ(ShownValue(d, Field("deSP")), 144);
  StoreShown(d, Field("deHL"), 25);
  EXPECT_EQ(d.FreeHeight, 300);
  StoreShown(d, Field("deSP"), 288);
  EXPECT_EQ(d.UniformSurcharge, 2);
  StoreShown(d, Field("deNI"), 60);
  EXPECT_EQ(d.IncrementCount, 60);
  EXPECT_EQ(ShownValue(d, Field("deNI")), 60);
  d.Units = kSIUnits;
  EXPECT_EQ(ShownValue(d, Field("DeFH")), 300);
  StoreShown(d, Field("deHW"), 4.5);
  EXPECT_EQ(d.WaterDepthBackfill, 4.5);
}

TEST(InputForms, FieldsCarryTheirLimitsAndNames) {
  EXPECT_TRUE(Field("deNI").integer);
  EXPECT_EQ(Field("deNI").min, 1);
  EXPECT_EQ(Field("deNI").max, 300);
  EXPECT_EQ(Field("beta").min, -45);
  EXPECT_EQ(Field("deSP").max, 10000000);
  EXPECT_EQ(FindFormField("nothing"), nullptr);
  // Every field names its component once and stores into one value.
  std::set<std::string> names;
  for (auto fields : {WallPropertyFields(), WallConfigurationFields()}) {
    for (const FormField& f : fields) {
      EXPECT_TRUE(names.insert(f.name).second) << f.name;
      EXPECT_NE(f.member == nullptr, f.int_member == nullptr) << f.name;
    }
  }
}

TEST(InputForms, EachApplyItemHasItsOwnSwitch) {
  std::set<ApplySwitch> seen;
  for (const ApplyItem& item : ApplyItems()) {
    EXPECT_TRUE(seen.insert(item.which).second) << item.name;
    EXPECT_EQ(FindApplyItem(item.name), &item);
  }
  EXPECT_EQ(seen.size(), 8u);
  EXPECT_EQ(FindApplyItem("OptionsKPYOP"), nullptr);
}

// The tables the Data menu leaves out follow the options that govern them.
TEST(InputForms, TablesNotOffered) {
  InputTables tables;
  TProgramData d(tables);
  const auto out = [&](const TGridTable& t) {
    const auto list = TablesNotOffered(d);
    return std::find(list.begin(), list.end(), &t) != list.end();
  };
  EXPECT_TRUE(out(tables.SurchargeTable));
  EXPECT_FALSE(out(tables.NewSoil));
  EXPECT_TRUE(out(tables.LongSoil));
  EXPECT_TRUE(out(tables.DistLoad));
  d.Toggle(ApplySwitch::kSurcharge);
  EXPECT_FALSE(out(tables.SurchargeTable));
  d.ChoosePressureDistribution(1);
  EXPECT_FALSE(out(tables.DistLoad));
  EXPECT_TRUE(out(tables.LongDist));
  d.ToggleLongTermAnalysis();
  EXPECT_FALSE(out(tables.LongDist));
  EXPECT_FALSE(out(tables.LongSoil));
  // Without p-y generation the soil data go, unless a file's generated
  // pressure is kept.
  d.ToggleGeneratePYCurves();
  EXPECT_TRUE(out(tables.NewSoil));
  EXPECT_TRUE(out(tables.LongSoil));
  d.KeepGeneratedPressure = 1;
  EXPECT_FALSE(out(tables.NewSoil));
  EXPECT_FALSE(out(tables.PileSect));
}

TEST(InputForms, TitleIsOneLineOfAtMost80) {
  EXPECT_EQ(TitleLine("a\r\nb\nc\rd"), "a b c d");
  EXPECT_EQ(TitleLine(std::string(100, 'x')).size(), 80u);
  EXPECT_EQ(TitleLine("Wall"), "Wall");
}

}  // namespace
}  // namespace kestra
