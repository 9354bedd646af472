// The C interface: a thin shell over Analyser that turns exceptions into
// return codes and keeps the message in the handle.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "kestra/analysis.h"
#include "kestra/kestra.h"

// The handle behind the C interface. It owns the Analyser, points at the results of the last
// analysis, and keeps the last error message and the texts setting.
struct kestra_analyser {
  kestra::Analyser analyser;
  // Points into results the analyser keeps. It is cleared when each kestra_analyse starts and set
  // again when Analyse returns, even on a data error, so it stays null only when that call threw
  // or was refused.
  const kestra::AnalysisResults* results = nullptr;
  std::string message;
  // Copied into the options of every later kestra_analyse. Only kestra_set_texts changes it.
  bool texts = true;
  // Set while a call changes the handle: a second thread is turned away
  // before it touches anything.
  mutable std::atomic<bool> busy{false};
};

namespace {

// kestra_errmsg returns this, instead of the handle's message, to a thread whose last guarded call
// was turned away from that handle.
constexpr char kInUse[] =
    "the analyser is in use by another thread: use one analyser per thread";

// The message of a call turned away because the analyser was busy: kept
// per thread, since the handle's own message belongs to the thread inside.
thread_local const kestra_analyser* t_turned_away = nullptr;

// Every call that reads or changes a handle holds it for its duration.
class HandleGuard {
 public:
  // exchange returns the old flag, so true means another call already holds the handle and held_
  // stays false. A null handle is neither held nor turned away, so each call checks null itself.
  // Every guard overwrites t_turned_away, so the thread's next call that gets in clears the mark.
  explicit HandleGuard(const kestra_analyser* a)
      : a_(a), held_(a && !a->busy.exchange(true, std::memory_order_acquire)) {
    t_turned_away = a && !held_ ? a : nullptr;
  }
  // Only the guard that took the flag clears it. A turned-away guard leaves it to the thread
  // inside.
  ~HandleGuard() {
    if (held_) a_->busy.store(false, std::memory_order_release);
  }
  // A copy would clear the flag a second time, while another call might hold it.
  HandleGuard(const HandleGuard&) = delete;
  HandleGuard& operator=(const HandleGuard&) = delete;
  // Another thread holds the handle.
  bool turned_away() const { return a_ && !held_; }

 private:
  const kestra_analyser* a_;
  bool held_;
};

// The guard lives to the end of the enclosing function. When the handle is busy, the call returns
// before touching anything, its message included.
#define KESTRA_HOLD(a)            \
  const HandleGuard guard_(a);    \
  if (guard_.turned_away()) return KESTRA_MISUSE

// Null options, or null string fields, keep the defaults. The time fields are copied as given, and
// range errors surface later as logic_error.
kestra::AnalysisOptions ToOptions(const kestra_options* o) {
  kestra::AnalysisOptions options;
  if (o == nullptr) return options;
  if (o->input_path) options.input_path = o->input_path;
  if (o->report_path) options.report_path = o->report_path;
  if (o->plot_path) options.plot_path = o->plot_path;
  if (o->version) options.version = o->version;
  options.time = {o->year, o->month, o->day, o->hour, o->minute, o->second};
  return options;
}

// The read-only calls report misuse through their const handle. They call this only while their
// guard holds it. A null handle just gives the code.
int Misuse(const kestra_analyser* a, const char* why) {
  if (a) const_cast<kestra_analyser*>(a)->message = why;
  return KESTRA_MISUSE;
}

// The problem `index` of the last analysis, or null after setting the
// message.
const kestra::ProblemResults* ProblemAt(const kestra_analyser* a, size_t index) {
  // A null handle, no analysis and an index past the end all give null, and callers report each as
  // "no such problem".
  if (a == nullptr || a->results == nullptr) return nullptr;
  if (index >= a->results->problems.size()) return nullptr;
  return &a->results->problems[index];
}

// Uses malloc so that kestra_free releases it. The terminating null is copied too. Callers treat
// null as out of memory.
char* Copy(const std::string& s) {
  char* p = static_cast<char*>(std::malloc(s.size() + 1));
  if (p) std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

// One body serves the three row tables through a pointer to a vector member. For example,
// &ProblemResults::stations yields that problem's stations. The caller gets the vector's own
// storage, not a copy, and an empty table gives count 0.
template <typename Row>
int Rows(const kestra_analyser* a, size_t problem,
         const std::vector<Row> kestra::ProblemResults::*member,
         const Row** rows, size_t* count) {
  KESTRA_HOLD(a);
  if (rows == nullptr || count == nullptr) return Misuse(a, "null argument");
  const kestra::ProblemResults* p = ProblemAt(a, problem);
  if (p == nullptr) return Misuse(a, "no such problem");
  const std::vector<Row>& v = p->*member;
  *rows = v.data();
  *count = v.size();
  return KESTRA_OK;
}

}  // namespace

extern "C" {

int kestra_api_version(void) { return KESTRA_API_VERSION; }

// nothrow new reports exhaustion as a code, so no exception crosses into C.
int kestra_analyser_create(kestra_analyser** analyser) {
  if (analyser == nullptr) return KESTRA_MISUSE;
  *analyser = new (std::nothrow) kestra_analyser;
  return *analyser ? KESTRA_OK : KESTRA_NO_MEMORY;
}

void kestra_analyser_free(kestra_analyser* analyser) { delete analyser; }

int kestra_analyse(kestra_analyser* a, const char* text, size_t length,
                   const kestra_options* options) {
  // Needed here because a null handle passes the guard and would be dereferenced below.
  if (a == nullptr) return KESTRA_MISUSE;
  KESTRA_HOLD(a);
  // Cleared before anything can fail. Otherwise a throwing Analyse would leave later queries
  // reading the previous run's results.
  a->results = nullptr;
  a->message.clear();
  // Null text with length 0 is analysed as empty text.
  if (text == nullptr && length > 0) {
    a->message = "null text";
    return KESTRA_MISUSE;
  }
  try {
    kestra::AnalysisOptions o = ToOptions(options);
    o.texts = a->texts;
    a->results = &a->analyser.Analyse(std::string_view(text ? text : "", length), o);
    // On a data error the results stay set, so the report and problems can still be read.
    if (a->results->ok()) return KESTRA_OK;
    a->message = a->results->error;
    return KESTRA_DATA_ERROR;
  } catch (const std::bad_alloc&) {
    a->message = "out of memory";
    return KESTRA_NO_MEMORY;
  } catch (const std::logic_error& e) {  // options out of range
    a->message = e.what();
    return KESTRA_MISUSE;
  } catch (const std::exception& e) {
    a->message = e.what();
    return KESTRA_INTERNAL;
  }
}

// Only affects the next kestra_analyse. The current results keep their texts flag.
int kestra_set_texts(kestra_analyser* a, int texts) {
  if (a == nullptr) return KESTRA_MISUSE;
  KESTRA_HOLD(a);
  a->message.clear();
  a->texts = texts != 0;
  return KESTRA_OK;
}

// Takes no guard. It reports kInUse only if this thread's last guarded call was turned away from
// this very handle.
const char* kestra_errmsg(const kestra_analyser* a) {
  if (a == nullptr) return "null analyser";
  if (t_turned_away == a) return kInUse;
  return a->message.c_str();
}

int kestra_text(const kestra_analyser* a, kestra_text_kind which,
                const char** text, size_t* length) {
  // Guard before the null checks: a null handle passes it, and Misuse then returns the code
  // without a message.
  KESTRA_HOLD(a);
  if (text == nullptr || length == nullptr) return Misuse(a, "null argument");
  if (a == nullptr || a->results == nullptr) return Misuse(a, "no analysis");
  const kestra::AnalysisResults& r = *a->results;
  const std::string* s = which == KESTRA_REPORT    ? &r.report
                         : which == KESTRA_PLOT    ? &r.plot
                         : which == KESTRA_NOTES   ? &r.notes
                         : which == KESTRA_CONSOLE ? &r.console
                                                   : nullptr;
  if (s == nullptr) return Misuse(a, "no such text");
  // Runs without texts keep only the console text readable.
  if (!r.texts && which != KESTRA_CONSOLE)
    return Misuse(a, "no texts: the analyser runs without them (kestra_set_texts)");
  *text = s->c_str();
  *length = s->size();
  return KESTRA_OK;
}

int kestra_problem_count(const kestra_analyser* a, size_t* count) {
  KESTRA_HOLD(a);
  if (count == nullptr) return Misuse(a, "null argument");
  if (a == nullptr || a->results == nullptr) return Misuse(a, "no analysis");
  *count = a->results->problems.size();
  return KESTRA_OK;
}

// The strings point into the results. The counts let callers size the row and warning queries.
int kestra_problem(const kestra_analyser* a, size_t problem,
                   kestra_problem_info* info) {
  KESTRA_HOLD(a);
  if (info == nullptr) return Misuse(a, "null argument");
  const kestra::ProblemResults* p = ProblemAt(a, problem);
  if (p == nullptr) return Misuse(a, "no such problem");
  info->title = p->title.c_str();
  info->iterations = p->iterations;
  info->closed = p->closed;
  info->off_curve = p->off_curve;
  info->exceed_count = p->exceed_count;
  info->open_count = p->open_count;
  info->unit_system = p->unit_system;
  info->length_unit = p->units.length.c_str();
  info->force_unit = p->units.force.c_str();
  info->moment_unit = p->units.moment.c_str();
  info->ei_unit = p->units.ei.c_str();
  info->line_load_unit = p->units.line_load.c_str();
  info->station_count = p->stations.size();
  info->tieback_count = p->tiebacks.size();
  info->py_curve_count = p->py_curves.size();
  info->pressure_row_count = p->pressure_rows.size();
  info->warning_count = p->warnings.size();
  return KESTRA_OK;
}

int kestra_stations(const kestra_analyser* a, size_t problem,
                    const kestra_station** rows, size_t* count) {
  return Rows(a, problem, &kestra::ProblemResults::stations, rows, count);
}

int kestra_tiebacks(const kestra_analyser* a, size_t problem,
                    const kestra_tieback** rows, size_t* count) {
  return Rows(a, problem, &kestra::ProblemResults::tiebacks, rows, count);
}

int kestra_pressure_rows(const kestra_analyser* a, size_t problem,
                         const kestra_pressure_row** rows, size_t* count) {
  return Rows(a, problem, &kestra::ProblemResults::pressure_rows, rows, count);
}

// y and p point at the curve's own arrays, and the count is taken from y.
int kestra_py_curve_at(const kestra_analyser* a, size_t problem, size_t curve,
                       kestra_py_curve* out) {
  KESTRA_HOLD(a);
  if (out == nullptr) return Misuse(a, "null argument");
  const kestra::ProblemResults* p = ProblemAt(a, problem);
  if (p == nullptr) return Misuse(a, "no such problem");
  if (curve >= p->py_curves.size()) return Misuse(a, "no such curve");
  const kestra::PyCurveUsed& c = p->py_curves[curve];
  out->station = c.station;
  out->depth = c.depth;
  out->continued = c.continued;
  out->point_count = c.y.size();
  out->y = c.y.data();
  out->p = c.p.data();
  return KESTRA_OK;
}

int kestra_warning(const kestra_analyser* a, size_t problem, size_t index,
                   const char** text) {
  KESTRA_HOLD(a);
  if (text == nullptr) return Misuse(a, "null argument");
  const kestra::ProblemResults* p = ProblemAt(a, problem);
  if (p == nullptr) return Misuse(a, "no such problem");
  if (index >= p->warnings.size()) return Misuse(a, "no such warning");
  *text = p->warnings[index].c_str();
  return KESTRA_OK;
}

int kestra_problem_unstable(const kestra_analyser* a, size_t problem,
                            int* unstable) {
  KESTRA_HOLD(a);
  if (unstable == nullptr) return Misuse(a, "null argument");
  const kestra::ProblemResults* p = ProblemAt(a, problem);
  if (p == nullptr) return Misuse(a, "no such problem");
  *unstable = p->unstable;
  return KESTRA_OK;
}

// Builds its own Analyser, so no handle is shared between threads. Every output is nulled first,
// and anything returned is malloc'd for kestra_free.
int kestra_analyse_once(const char* text, size_t length,
                        const kestra_options* options, char** report,
                        char** plot, char** notes, char** message) {
  for (char** out : {report, plot, notes, message})
    if (out) *out = nullptr;
  auto fail = [message](int rc, const char* why) {
    if (message) *message = Copy(why);
    return rc;
  };
  if (text == nullptr && length > 0) return fail(KESTRA_MISUSE, "null text");
  int rc = KESTRA_OK;
  try {
    kestra::Analyser analyser;
    kestra::AnalysisOptions o = ToOptions(options);
    // Texts are generated only when one of them was asked for.
    o.texts = report || plot || notes;
    const kestra::AnalysisResults& r =
        analyser.Analyse(std::string_view(text ? text : "", length), o);
    // A failed copy is raised as bad_alloc, so the cleanup below frees the copies already made.
    if ((report && !(*report = Copy(r.report))) ||
        (plot && !(*plot = Copy(r.plot))) || (notes && !(*notes = Copy(r.notes))))
      throw std::bad_alloc();
    // On a data error the texts are still returned, and the error goes into message.
    if (!r.ok()) {
      rc = KESTRA_DATA_ERROR;
      if (message && !(*message = Copy(r.error))) throw std::bad_alloc();
    }
  } catch (const std::bad_alloc&) {
    rc = KESTRA_NO_MEMORY;
  } catch (const std::logic_error& e) {  // options out of range
    return fail(KESTRA_MISUSE, e.what());
  } catch (const std::exception& e) {
    return fail(KESTRA_INTERNAL, e.what());
  }
  // Frees every output, a message copied before the failure included. The "out of memory" copy may
  // itself fail, leaving message null.
  if (rc == KESTRA_NO_MEMORY) {
    for (char** out : {report, plot, notes, message})
      if (out) {
        std::free(*out);
        *out = nullptr;
      }
    return fail(KESTRA_NO_MEMORY, "out of memory");
  }
  return rc;
}

void kestra_free(void* memory) { std::free(memory); }

}  // extern "C"
