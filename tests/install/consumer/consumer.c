/* Analyses a small wall, results only, and prints its top deflection:
 * the installed C interface at work. */
#include <kestra/kestra.h>
#include <stdio.h>

int main(void) {
  static const char wall[] =
      "Column\n2 2 1 0 0 0 0 0 0 0\n100 0.1 1000 1E-9 0 1\n1 0 0 0\n1 100 0 0\n"
      "0 100 1 50000\n2\n1 0 100 0 0 1000\n1 50 50 10 0 0\n0\n0\n";
  kestra_analyser* a = NULL;
  if (kestra_api_version() != KESTRA_API_VERSION) return 3;
  if (kestra_analyser_create(&a) != KESTRA_OK) return 2;
  kestra_set_texts(a, 0);
  int rc = kestra_analyse(a, wall, sizeof wall - 1, NULL);
  const kestra_station* rows = NULL;
  size_t n = 0;
  if (rc == KESTRA_OK) rc = kestra_stations(a, 0, &rows, &n);
  if (rc != KESTRA_OK || n == 0) {
    fprintf(stderr, "kestra: %d %s\n", rc, kestra_errmsg(a));
    return 1;
  }
  printf("top deflection %g\n", rows[0].deflection);
  kestra_analyser_free(a);
  return 0;
}
