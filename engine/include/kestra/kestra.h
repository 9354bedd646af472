/* KESTRA analysis engine, C interface (library libkestra).
 *
 * Analyses the text of an input data file in memory and hands back the
 * report, plot data and run notes texts and the results as data. Nothing is
 * read from or written to disk, and the current directory is not used.
 *
 *   kestra_analyser* a = NULL;
 *   if (kestra_analyser_create(&a) != KESTRA_OK) ...;
 *   int rc = kestra_analyse(a, text, length, NULL);
 *   if (rc == KESTRA_DATA_ERROR) puts(kestra_errmsg(a));   results still there
 *   const char* report; size_t n;
 *   kestra_text(a, KESTRA_REPORT, &report, &n);
 *   kestra_analyser_free(a);
 *
 * An analyser keeps its buffers from one analysis to the next; use one per
 * thread. Different analysers may run at the same time in different threads.
 * A call on an analyser that another thread is inside returns KESTRA_MISUSE
 * and changes nothing; kestra_errmsg, asked from the thread turned away,
 * says so. Pointers the analyser hands out stay valid until its next
 * kestra_analyse or kestra_analyser_free (no guard can cover a pointer kept
 * across threads). Memory returned by kestra_analyse_once is freed with
 * kestra_free.
 *
 * Results only: kestra_set_texts(a, 0) skips the report, plot data and run
 * notes (most of an analysis's time); results, warnings, the error line and
 * the return codes stay the same, and kestra_text gives KESTRA_MISUSE. */
#ifndef KESTRA_KESTRA_H
#define KESTRA_KESTRA_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 2: kestra_problem_unstable.
 * 3: kestra_set_texts (results-only analyses); calls on an analyser busy in
 *    another thread and out-of-range dates in kestra_options give
 *    KESTRA_MISUSE; kestra_analyse_once sets `message` for every failure. */
#define KESTRA_API_VERSION 3

#if defined(KESTRA_API_BUILD)
#define KESTRA_API __attribute__((visibility("default")))
#else
#define KESTRA_API
#endif

/* Return codes. */
enum {
  KESTRA_OK = 0,
  /* The analysis ran, but the report ends with an error line (invalid input
   * data, a singular solution, a stop of the soil modules). The texts and
   * the problems analysed before the error are available; kestra_errmsg
   * gives the error line. */
  KESTRA_DATA_ERROR = 1,
  /* A null pointer, an index out of range, a date that does not exist, an
   * analyser in use by another thread. */
  KESTRA_MISUSE = 2,
  KESTRA_NO_MEMORY = 3,
  KESTRA_INTERNAL = 4   /* an unexpected failure inside the engine */
};

/* The texts of an analysis. */
typedef enum kestra_text_kind {
  KESTRA_REPORT = 0, /* .ks5o */
  KESTRA_PLOT = 1,   /* .ks5p */
  KESTRA_NOTES = 2,  /* .ks5r */
  KESTRA_CONSOLE = 3 /* what the engine prints on its console */
} kestra_text_kind;

/* What the report header shows. Every field may be NULL or 0. */
typedef struct kestra_options {
  const char* input_path;  /* default "input.ks5d" */
  const char* report_path; /* default: input_path with the extension .ks5o */
  const char* plot_path;   /* default: input_path with .ks5p */
  const char* version;     /* default "2015.5.16" */
  /* Date and time of the analysis; month 0 takes the local time now and
   * the other five are not used. Otherwise: year 1-9999, month 1-12, a day
   * of that month, hour 0-23, minute and second 0-59; else KESTRA_MISUSE
   * with a message naming the field. */
  int year, month, day, hour, minute, second;
} kestra_options;

/* One station of the results table, in the units of the file (see
 * kestra_problem_info): depth X, deflection, slope, bending moment, shear,
 * net soil reaction per station and EI. */
typedef struct kestra_station {
  int station;
  double depth, deflection, slope, moment, shear, net_reaction, ei;
} kestra_station;

/* Force in one tieback row after the solution: horizontal and along the
 * tieback per station (per the wall width WA), and per tieback. */
typedef struct kestra_tieback {
  int station;
  double depth, horizontal_force, axial_force, force_per_tieback;
} kestra_tieback;

/* One row of the earth-pressure profile acting on the wall, as force per
 * unit length of wall (pressure times the width): total, soil alone,
 * surcharge alone. `printed` is 1 for the rows the report and the plot data
 * hold (every row up to 50, else a selection). */
typedef struct kestra_pressure_row {
  double depth, total, soil, surcharge;
  int printed;
} kestra_pressure_row;

/* One p-y curve the iteration used: p (force per unit length) against y.
 * `continued` is 1 when the curve is interpolated with the next one over
 * the stations between them. */
typedef struct kestra_py_curve {
  int station;
  double depth;
  int continued;
  size_t point_count;
  const double* y;
  const double* p;
} kestra_py_curve;

typedef struct kestra_problem_info {
  const char* title;  /* the problem's own title record, trimmed */
  int iterations;
  int closed;         /* 1: every station's deflection closed */
  int off_curve;      /* 1: a deflection lay beyond a p-y curve's points */
  int exceed_count;   /* stations beyond the allowable deflection */
  int open_count;     /* stations not closed */
  int unit_system;    /* 1 English, 2 SI, other: consistent units */
  /* Unit names as the report prints them, e.g. "IN", "LBS", "LBS-IN",
   * "LBS-IN**2", "LBS/IN" (English) or "M", "KN", "KN-M", "KN-M**2", "KN/M". */
  const char* length_unit;
  const char* force_unit;
  const char* moment_unit;
  const char* ei_unit;
  const char* line_load_unit; /* pressure rows and p of the p-y curves */
  size_t station_count, tieback_count, py_curve_count, pressure_row_count,
      warning_count;
} kestra_problem_info;

typedef struct kestra_analyser kestra_analyser;

KESTRA_API int kestra_api_version(void);

KESTRA_API int kestra_analyser_create(kestra_analyser** analyser);
KESTRA_API void kestra_analyser_free(kestra_analyser* analyser);

/* Analyses `length` bytes of input data file text. `options` may be NULL. */
KESTRA_API int kestra_analyse(kestra_analyser* analyser, const char* text,
                              size_t length, const kestra_options* options);

/* 1 (the default): an analysis produces the report, plot data and run
 * notes. 0: results only, for sweeps; kestra_text then returns
 * KESTRA_MISUSE for those three (the console text stays). */
KESTRA_API int kestra_set_texts(kestra_analyser* analyser, int texts);

/* Message of the last call that did not return KESTRA_OK; "" otherwise. */
KESTRA_API const char* kestra_errmsg(const kestra_analyser* analyser);

/* A text of the last analysis; not NUL-terminated inside, but followed by a
 * NUL, so it may be used as a C string. */
KESTRA_API int kestra_text(const kestra_analyser* analyser,
                           kestra_text_kind which, const char** text,
                           size_t* length);

/* Problems of the last analysis that reached their results: one for a plain
 * file, one per stage, two for a short- and long-term pair. */
KESTRA_API int kestra_problem_count(const kestra_analyser* analyser,
                                    size_t* count);
KESTRA_API int kestra_problem(const kestra_analyser* analyser, size_t problem,
                              kestra_problem_info* info);
KESTRA_API int kestra_stations(const kestra_analyser* analyser, size_t problem,
                               const kestra_station** rows, size_t* count);
KESTRA_API int kestra_tiebacks(const kestra_analyser* analyser, size_t problem,
                               const kestra_tieback** rows, size_t* count);
KESTRA_API int kestra_pressure_rows(const kestra_analyser* analyser,
                                    size_t problem,
                                    const kestra_pressure_row** rows,
                                    size_t* count);
KESTRA_API int kestra_py_curve_at(const kestra_analyser* analyser,
                                  size_t problem, size_t curve,
                                  kestra_py_curve* out);
KESTRA_API int kestra_warning(const kestra_analyser* analyser, size_t problem,
                              size_t index, const char** text);
/* 1 when the wall of a problem has no stable state (an axial load above its
 * buckling load, or stiffness and springs that are not positive): its
 * results are then no state the wall can hold, and a warning says why.
 * A function of its own, so that kestra_problem_info keeps its size. */
KESTRA_API int kestra_problem_unstable(const kestra_analyser* analyser,
                                       size_t problem, int* unstable);

/* One-off analysis without an analyser: the three texts, each allocated by
 * the library (pass NULL for a text not wanted) and freed with kestra_free.
 * `message` (may be NULL) receives the error line or the reason of any
 * other failure (a null text, a date out of range, out of memory), or NULL
 * when there is none; free it with kestra_free too. With all three texts
 * NULL the analysis runs results-only. */
KESTRA_API int kestra_analyse_once(const char* text, size_t length,
                                   const kestra_options* options,
                                   char** report, char** plot, char** notes,
                                   char** message);
KESTRA_API void kestra_free(void* memory);

#ifdef __cplusplus
}
#endif

#endif
