/* Entry point of the KESTRA analysis engine (library Kestra2015_DLL).
 *
 * The caller writes "names.dat" into the current directory and calls the
 * entry point with the consistency code 16. The engine returns 1 without
 * touching any file when the code does not match, otherwise it runs the
 * whole analysis and returns 0; errors in the data appear in the report. */
#ifndef KESTRA_IKESTRA_H
#define KESTRA_IKESTRA_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KESTRA_CONSISTENCY_CODE 16

#if defined(KESTRA_ENGINE_BUILD)
#define KESTRA_EXPORT __attribute__((visibility("default")))
#else
#define KESTRA_EXPORT
#endif

KESTRA_EXPORT int32_t IKESTRA(int32_t code);
KESTRA_EXPORT int32_t _IKESTRA(int32_t code);

/* The results summary of a report (the text of a .ks5o file) as fixed-layout
 * text, for a caller that ran the analysis through the entry point and has
 * only its files. Writes at most `capacity` bytes, the closing NUL included,
 * into `text` (NULL with capacity 0 asks for the length) and returns the
 * length of the whole summary without the NUL. */
KESTRA_EXPORT size_t KESTRA_SUMMARY(const char* report, size_t length,
                                    char* text, size_t capacity);

#ifdef __cplusplus
}
#endif

#endif
