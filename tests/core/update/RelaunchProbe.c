/* Writes its own path and every environment entry, one a line, to $UPDATE_PROBE_OUT. */
#include <stdio.h>
#include <stdlib.h>

extern char** environ;

int main(int argc, char** argv) {
    const char* out = getenv("UPDATE_PROBE_OUT");
    if (!out) return 3;
    FILE* file = fopen(out, "w");
    if (!file) return 4;
    fprintf(file, "argc=%d\nargv0=%s\n", argc, argv[0]);
    for (char** entry = environ; *entry; ++entry)
        fprintf(file, "env %s\n", *entry);
    return fclose(file) == 0 ? 0 : 5;
}
