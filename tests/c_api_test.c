/* The engine's exports called from plain C against the shared library. */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "veskgo.h"

static int fail(const char* what) {
    fprintf(stderr, "c_api_test: %s\n", what);
    return 1;
}

int main(void) {
    /* mkdtemp rewrites the six X characters in place, so root must be a writable array. */
    char root[] = "/tmp/vesk-c-api-XXXXXX";
    char path[512];
    if (mkdtemp(root) == NULL) return fail("cannot make a drive");
    /* Sets VESK_DRIVE to the scratch folder before any engine call and replaces any value already
       there. */
    setenv("VESK_DRIVE", root, 1);

    /* The folders are made one level at a time because mkdir makes no missing parents, and their
       failures are not checked. */
    snprintf(path, sizeof path, "%s/ManureVESK", root);
    mkdir(path, 0755);
    snprintf(path, sizeof path, "%s/ManureVESK/RESULT", root);
    mkdir(path, 0755);
    snprintf(path, sizeof path, "%s/ManureVESK/RESULT/INTER", root);
    mkdir(path, 0755);
    snprintf(path, sizeof path, "%s/ManureVESK/RESULT/INTER/ManureFieldAll.txt", root);
    FILE* f = fopen(path, "w");
    if (f == NULL) return fail("cannot write ManureFieldAll.txt");
    fputs("1\n", f);
    fclose(f);

    RunControl control = {NULL, NULL, 0, 2};
    char fluxNames[150] = "";
    /* Region flag 2 runs no field-year: the call runs its loops only. */
    int result = Model_link(&control, 2, "0", 0, 0, 3, "None", "None", "None", 0.0f, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                            1, "None", 0, 0, 0, "0", 1, 1, 0, fluxNames, "0", 4, "NULL");
    if (result != 1) return fail("Model_link did not return 1");
    if (control.runState != -1 || control.runInProgress != 1) return fail("run-control words not set");

    Cell_end(1, 1, "db", "scenario", 7, 2, "db", 0, 1);

    /* path still holds the last name built, so only ManureFieldAll.txt is removed and the folders
       made for it stay. */
    remove(path);
    printf("c_api_test: 1 passed, 0 failed\n");
    return 0;
}
