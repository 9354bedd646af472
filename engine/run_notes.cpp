/*
 * Writes the iteration monitor: a heading, one fixed-layout line per iteration, and the
 * instability warning borrowed from the report's solution warnings.
 */
#include "run_notes.h"

#include "layout.h"
#include "report_writer.h"

namespace kestra {

void WriteIterationMonitorHeading(std::string& out) {
  AppendLayout(
      out, "(///'     ITERATION MONITOR DATA'/'     ----------------------')");
}

void WriteIterationMonitorLine(std::string& out, int iteration, bool off_curve,
                               int open_count, const StationArray& Y) {
  // The two layouts differ only in the NO/YES column; being static, each is built once, on first
  // call.
  static const Layout kOnCurve("(3X,I4,7X,'NO',7X,I4,2X,5E10.3)");
  static const Layout kOffCurve("(3X,I4,7X,'YES',6X,I4,2X,5E10.3)");
  // Order must follow the layout: iteration, open count, then the E10.3 fields for stations 1 to
  // 5.
  const LayoutValue values[] = {iteration,           open_count,
                                Y[StationIndex(1)], Y[StationIndex(2)],
                                Y[StationIndex(3)], Y[StationIndex(4)],
                                Y[StationIndex(5)]};
  (off_curve ? kOffCurve : kOnCurve).Write(out, values);
}

void WriteInstabilityNote(std::string& out, Instability instability) {
  // Reuses the results section's warning text, with zero as the count of stations beyond the
  // moment-EI curve.
  WriteSolutionWarnings(out, instability, 0);
}

}  // namespace kestra
