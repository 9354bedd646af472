#include "run_outcome.h"

#include <gtest/gtest.h>

#include <string>

namespace kestra {
namespace {

const char kCompleted[] =
    "Computations are completed. Please, check output file for results or "
    "error messages.";

std::string Results(const std::string& warnings) {
  return "     RESULTS -- ITERATION  2\n     --------------------\n" + warnings +
         "\n   STA I      X         DEFL.\n";
}

// The report's warning lines of a wall without a stable state reach the
// message shown after the run; other warnings stay in the report.
TEST(RunOutcome, AnUnstableWallIsToldAfterTheRun) {
  const std::string axial =
      "\n     ***** WALL UNSTABLE: AXIAL LOAD ABOVE BUCKLING LOAD *****\n";
  const std::string stiffness =
      "\n     ***** WALL UNSTABLE: STIFFNESS OF WALL AND SPRINGS NOT POSITIVE *****\n";
  EXPECT_EQ(RunCompletedMessage(""), kCompleted);
  EXPECT_EQ(RunCompletedMessage(Results("\n     ***** DEFLECTION OFF Q - W CURVES *****\n")),
            kCompleted);
  EXPECT_EQ(RunCompletedMessage(Results(axial)),
            std::string("The wall is unstable: the axial load lies above its "
                        "buckling load.\nIts results are no state the wall can "
                        "hold.\n\n") +
                kCompleted);
  EXPECT_EQ(RunCompletedMessage(Results("") + Results(stiffness) + Results("")),
            std::string("The wall is unstable in results 2 of 3: its stiffness "
                        "and springs are not positive.\nIts results are no state "
                        "the wall can hold.\n\n") +
                kCompleted);
  EXPECT_EQ(RunCompletedMessage(Results(axial) + Results("") + Results(axial)),
            std::string("The wall is unstable in results 1, 3 of 3: the axial load "
                        "lies above its buckling load.\nIts results are no state "
                        "the wall can hold.\n\n") +
                kCompleted);
}

}  // namespace
}  // namespace kestra
