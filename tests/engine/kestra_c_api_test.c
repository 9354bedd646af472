/* The C interface compiled as C: analyse an example, read its texts and
 * results, a one-off analysis, and the codes for errors and misuse. */
#include "kestra/kestra.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Counts failed checks. CHECK never stops the run, so later checks still execute, and main returns
   1 whenever this count is nonzero. */
static int failures = 0;
#define CHECK(cond)                                           \
  do {                                                        \
    if (!(cond)) {                                            \
      fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                             \
    }                                                         \
  } while (0)

/* Reads a whole file into a heap buffer one byte larger than the file. length receives the count
   actually read, which is passed to the API rather than relying on a terminator. The caller frees
   the buffer with free(). */
static char* ReadAll(const char* path, size_t* length) {
  FILE* f = fopen(path, "rb");
  if (!f) return NULL;
  fseek(f, 0, SEEK_END);
  long n = ftell(f);
  fseek(f, 0, SEEK_SET);
  char* text = malloc((size_t)n + 1);
  *length = fread(text, 1, (size_t)n, f);
  fclose(f);
  return text;
}

int main(void) {
  size_t length = 0;
  /* KESTRA_EXAMPLES is a string macro supplied at compile time and joined to the file name by
     literal concatenation. */
  char* text = ReadAll(KESTRA_EXAMPLES "/anchored-clay-si.ks5d", &length);
  CHECK(text != NULL);
  if (!text) return 1;
  CHECK(kestra_api_version() == KESTRA_API_VERSION);

  kestra_analyser* a = NULL;
  CHECK(kestra_analyser_create(&a) == KESTRA_OK);
  /* Zero-initialising sets every option to zero. The checks below show that input_path decides the
     output name printed in the report (anchored.ks5o), and that the date fields decide the printed
     date. */
  kestra_options options = {0};
  options.input_path = "/walls/anchored.ks5d";
  options.year = 2024;
  options.month = 3;
  options.day = 1;
  CHECK(kestra_analyse(a, text, length, &options) == KESTRA_OK);
  CHECK(strcmp(kestra_errmsg(a), "") == 0);

  const char* report = NULL;
  size_t n = 0;
  CHECK(kestra_text(a, KESTRA_REPORT, &report, &n) == KESTRA_OK);
  /* The report is terminated at report[n], one past its length, so it can also be used as a C
     string. */
  CHECK(n > 0 && report[n] == '\0');
  CHECK(strstr(report, "END OF ANALYSIS") != NULL);
  CHECK(strstr(report, "anchored.ks5o") != NULL);
  CHECK(strstr(report, "March 01, 2024") != NULL);

  size_t problems = 0;
  CHECK(kestra_problem_count(a, &problems) == KESTRA_OK && problems == 1);
  kestra_problem_info info;
  CHECK(kestra_problem(a, 0, &info) == KESTRA_OK);
  CHECK(info.closed == 1 && info.iterations > 0 && info.unit_system == 2);
  CHECK(strcmp(info.length_unit, "M") == 0);
  int unstable = -1;
  CHECK(kestra_problem_unstable(a, 0, &unstable) == KESTRA_OK && unstable == 0);
  const kestra_station* rows = NULL;
  CHECK(kestra_stations(a, 0, &rows, &n) == KESTRA_OK);
  /* The station count matches the problem info, and row 1 is station 1, so rows are indexed by
     station number. */
  CHECK(n == info.station_count && n > 2 && rows[1].station == 1);
  const kestra_tieback* ties = NULL;
  CHECK(kestra_tiebacks(a, 0, &ties, &n) == KESTRA_OK && n == 1);
  CHECK(ties[0].force_per_tieback != 0);
  const kestra_pressure_row* pressure = NULL;
  CHECK(kestra_pressure_rows(a, 0, &pressure, &n) == KESTRA_OK && n > 0);
  kestra_py_curve curve;
  CHECK(info.py_curve_count > 0);
  CHECK(kestra_py_curve_at(a, 0, 0, &curve) == KESTRA_OK && curve.point_count > 2);

  /* Misuse leaves a message in the handle. */
  CHECK(kestra_problem(a, 5, &info) == KESTRA_MISUSE);
  /* Misuse returns KESTRA_MISUSE and leaves a readable message in the handle for kestra_errmsg. */
  CHECK(strcmp(kestra_errmsg(a), "no such problem") == 0);
  CHECK(kestra_text(a, KESTRA_REPORT, NULL, &n) == KESTRA_MISUSE);

  /* A pinned column of 10 m under twice its Euler load, 9870 kN. */
  const char* column =
      "Column\n2 2 1 0 0 0 0 0 0 0\n100 0.1 1000 1E-9 0 1\n1 0 0 0\n1 100 0 0\n"
      "0 100 1 50000\n2\n1 0 100 0 0 9870\n1 50 50 10 0 0\n0\n0\n";
  /* NULL options are accepted. Analysing again on the same handle replaces the earlier results,
     which is why index 1 is refused below. */
  CHECK(kestra_analyse(a, column, strlen(column), NULL) == KESTRA_OK);
  CHECK(kestra_problem_unstable(a, 0, &unstable) == KESTRA_OK && unstable == 1);
  CHECK(kestra_problem(a, 0, &info) == KESTRA_OK && info.warning_count == 1);
  const char* warning = NULL;
  CHECK(kestra_warning(a, 0, 0, &warning) == KESTRA_OK &&
        strstr(warning, "AXIAL LOAD ABOVE BUCKLING LOAD") != NULL);
  CHECK(kestra_problem_unstable(a, 1, &unstable) == KESTRA_MISUSE);
  CHECK(kestra_problem_unstable(a, 0, NULL) == KESTRA_MISUSE);

  /* An error in the data: the report still comes back. */
  const char* bad = "T\n1 1 1 0 0 0 0 0 0 0\n10 12 x 0.0001 0 12\n";
  /* A data error yields KESTRA_DATA_ERROR and no problems, yet the report text is still produced
     and ends normally. */
  CHECK(kestra_analyse(a, bad, strlen(bad), NULL) == KESTRA_DATA_ERROR);
  CHECK(strstr(kestra_errmsg(a), "INVALID INPUT DATA IN LINE     3") != NULL);
  CHECK(kestra_problem_count(a, &problems) == KESTRA_OK && problems == 0);
  CHECK(kestra_text(a, KESTRA_REPORT, &report, &n) == KESTRA_OK);
  CHECK(strstr(report, "END OF ANALYSIS") != NULL);
  /* Freeing the handle releases every text and array obtained from it, so no pointer read above
     may be used after this. */
  kestra_analyser_free(a);

  /* One-off, library-allocated texts. */
  char *r = NULL, *p = NULL, *message = NULL;
  /* The one-off call takes output pointers. Each non-NULL one receives a library-allocated text,
     and message stays NULL on success. */
  CHECK(kestra_analyse_once(text, length, NULL, &r, &p, NULL, &message) == KESTRA_OK);
  CHECK(r != NULL && p != NULL && message == NULL);
  CHECK(strstr(r, "TIE BACK RESULTS") != NULL);
  /* Texts from kestra_analyse_once are released with kestra_free, not with the C library's free. */
  kestra_free(r);
  kestra_free(p);
  CHECK(kestra_analyse_once(bad, strlen(bad), NULL, NULL, NULL, NULL, &message) ==
        KESTRA_DATA_ERROR);
  CHECK(message != NULL && strstr(message, "ERROR") != NULL);
  kestra_free(message);
  /* A NULL handle is reported as misuse rather than being dereferenced, and
     kestra_analyser_free(NULL) returns without effect. */
  CHECK(kestra_analyse(NULL, bad, 1, NULL) == KESTRA_MISUSE);
  kestra_analyser_free(NULL);

  free(text);
  if (failures == 0) puts("C API: all checks passed");
  return failures == 0 ? 0 : 1;
}
