/* dirseek: find and open the data files of a TeX installation. */
#ifndef DIRSEEK_H
#define DIRSEEK_H

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DSK_API __attribute__((visibility("default")))

/* File formats known to dsk_find_file; a format gives the suffix tried after the bare name. */
enum {
    dsk_ctp_format = 19 /* compiled translation table, ".ctp" */
};

/* What the library knows of the program using it. */
typedef struct dsk_instance {
    const char *invocation_name; /* base name of argv[0]; prefixes the library's messages */
    const char *program_name;    /* the program's own name, whatever it was invoked as */
} dsk_instance;

/* The default instance, filled by dsk_set_program_name. */
DSK_API extern dsk_instance dsk_def;

/* Record the invocation name (base name of argv0; progname if argv0 is null) and progname. */
DSK_API void dsk_set_program_name(const char *argv0, const char *progname);

/* Find a file: name as typed, then with the format's suffix, then both forms in each
   directory of the colon-separated DIRSEEK_PATH, in order.  Directories never match.
   Returns a path allocated with malloc (the caller frees it), or NULL if none exists.
   must_exist is accepted for compatibility: the search always looks at the disk. */
DSK_API char *dsk_find_file(const char *name, int format, int must_exist);

/* fopen, or "<invocation name>: fatal: <path>: <reason>.\n" on stderr and exit(1). */
DSK_API FILE *xfopen(const char *path, const char *mode);

/* fopen and fclose; when DIRSEEK_TRACE is set and not empty, each also writes one line
   to stderr naming the file, the mode (for opening) and the outcome.  errno is kept. */
DSK_API FILE *dsk_fopen_trace(const char *name, const char *mode);
DSK_API int dsk_fclose_trace(FILE *stream);

#ifdef __cplusplus
}
#endif

#endif
