/*
 * Checks how RunCompletedMessage and RunCompleted turn the text of a run report into the message
 * shown after a run. Each expected message ends with kCompleted, and warning or error text is
 * placed before it. Results builds one results block, and joining several blocks makes a report
 * whose blocks are counted 1, 2, 3 in order. With stage names given, those names take the place of
 * the block numbers. An unstable wall or any warning line gives kWarning, an error line gives
 * kError, and a report with neither gives kInformation.
 */
#include "run_outcome.h"

#include <gtest/gtest.h>

#include <string>

namespace kestra {
namespace {

// Closing text of every message, and the whole message when the report holds no warning or error
// line.
const char kCompleted[] =
    "Computations are completed. Please, check output file for results or "
    "error messages.";

// The warnings text sits between the results heading and the table header, just as the report
// places it.
std::string Results(const std::string& warnings) {
  return "     RESULTS -- ITERATION  2\n     --------------------\n" + warnings +
         "\n   STA I      X         DEFL.\n";
}

// The report's warning lines of a wall without a stable state reach the
// message shown after the run.
TEST(RunOutcome, AnUnstableWallIsToldAfterTheRun) {
  const std::string axial =
      "\n     ***** WALL UNSTABLE: AXIAL LOAD ABOVE BUCKLING LOAD *****\n";
  const std::string stiffness =
      "\n     ***** WALL UNSTABLE: STIFFNESS OF WALL AND SPRINGS NOT POSITIVE *****\n";
  EXPECT_EQ(RunCompletedMessage(""), kCompleted);
  EXPECT_EQ(RunCompletedMessage(Results(axial)),
            std::string("The wall is unstable: the axial load lies above its "
                        "buckling load.\nIts results are no state the wall can "
                        "hold.\n\n") +
                kCompleted);
  // Only the second of three blocks holds the warning, so the message reads "results 2 of 3". The
  // single block above gets no position at all.
  EXPECT_EQ(RunCompletedMessage(Results("") + Results(stiffness) + Results("")),
            std::string("The wall is unstable in results 2 of 3: its stiffness "
                        "and springs are not positive.\nIts results are no state "
                        "the wall can hold.\n\n") +
                kCompleted);
  // The kind is warning even with no stage names, and the positions of both blocks that hold the
  // warning are listed as "1, 3".
  const RunOutcome twice = RunCompleted(Results(axial) + Results("") + Results(axial));
  EXPECT_EQ(twice.kind, MessageKind::kWarning);
  // rfind with position 0 tests for a prefix, so only the leading text is checked and anything
  // after it is not.
  EXPECT_EQ(twice.message.rfind("The wall is unstable in results 1, 3 of 3: the axial "
                                "load lies above its buckling load.\nIts results are "
                                "no state the wall can hold.\n\n",
                                0),
            0u);
}

// Every warning of the report reaches the user, named by its problem, and
// an error line of the report is told as an error.
TEST(RunOutcome, WarningsAndTheErrorLineAreToldAfterTheRun) {
  const std::string off = "\n     ***** DEFLECTION OFF Q - W CURVES *****\n";
  const std::string exceeded =
      "\n     ***** MAX ALLOWABLE DEFLECTION EXCEEDED AT ***   3  *** STATIONS *****\n";
  const std::string open =
      "\n     ***** SOLUTION NOT CLOSED WITHIN SPECIFIED'TOLERANCE *****\n";
  // A results block with no warning lines still counts as a clean run: information kind and the
  // closing text alone.
  const RunOutcome clean = RunCompleted(Results(""));
  EXPECT_EQ(clean.kind, MessageKind::kInformation);
  EXPECT_EQ(clean.message, kCompleted);

  const RunOutcome one = RunCompleted(Results(off));
  EXPECT_EQ(one.kind, MessageKind::kWarning);
  EXPECT_EQ(one.message, std::string("Warnings of the analysis:\nDEFLECTION OFF Q - W "
                                     "CURVES\n\n") + kCompleted);

  // Each block is named by its stage. Two warnings in one block are joined by "; ", and Stage 2,
  // which has no warnings, gets no line.
  const RunOutcome staged =
      RunCompleted(Results(off + exceeded) + Results("") + Results(open),
                   {"Stage 1", "Stage 2", "Stage 3"});
  EXPECT_EQ(staged.kind, MessageKind::kWarning);
  EXPECT_EQ(staged.message,
            std::string("Warnings of the analysis:\n"
                        "Stage 1: DEFLECTION OFF Q - W CURVES; MAX ALLOWABLE DEFLECTION "
                        "EXCEEDED AT ***   3  *** STATIONS\n"
                        "Stage 3: SOLUTION NOT CLOSED WITHIN SPECIFIED'TOLERANCE\n\n") +
                kCompleted);

  // A staged run whose first stage stops with an error.
  const std::string stopped =
      "\n\n     ERROR -- THE TRAPEZOIDAL EARTH PRESSURE NEEDS A TIEBACK OR A SPRING "
      "ABOVE THE EXCAVATION LEVEL\n\n\n\n     END OF ANALYSIS\n";
  // The error line loses its leading spaces and is credited to the first stage name, and the kind
  // becomes error even though the closing text still follows.
  const RunOutcome error = RunCompleted(stopped, {"Stage 1", "Stage 2"});
  EXPECT_EQ(error.kind, MessageKind::kError);
  EXPECT_EQ(error.message,
            std::string("The analysis stopped in Stage 1:\nERROR -- THE TRAPEZOIDAL "
                        "EARTH PRESSURE NEEDS A TIEBACK OR A SPRING ABOVE THE "
                        "EXCAVATION LEVEL\n\n") +
                kCompleted);
}

}  // namespace
}  // namespace kestra
