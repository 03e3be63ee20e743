/* Preloaded into the program under measurement: on the first reply to a page's bridge call it
 * writes the wall-clock time in milliseconds to the file named by QV_FIRST_REPLY_FILE. Both the
 * program and the bare baseline answer through the same WebKit function, so both are measured
 * the same way and neither carries code for the benchmark. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef void (*reply_fn)(void*, void*);

void webkit_script_message_reply_return_value(void* reply, void* value) {
  static int reported = 0;
  static reply_fn real = NULL;
  if (real == NULL) real = (reply_fn)dlsym(RTLD_NEXT, "webkit_script_message_reply_return_value");
  if (!reported) {
    reported = 1;
    const char* path = getenv("QV_FIRST_REPLY_FILE");
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    FILE* file = path ? fopen(path, "w") : NULL;
    if (file) {
      fprintf(file, "%lld\n", (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000);
      fclose(file);
    }
  }
  real(reply, value);
}
