/* Public interface of the VESK engine library (libveskgo). Callable from C. */
#ifndef VESKGO_H
#define VESKGO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define VESKGO_EXPORT __attribute__((visibility("default")))
#else
#define VESKGO_EXPORT
#endif

/* Run-control block owned by the caller. The engine sets runState to -1 and
   runInProgress to 1 at entry, then reads runState at the start of every
   simulated day: 1 = stop (the year-end files are still written), 2 = pause. */
typedef struct RunControl {
    void* view;            /* the caller's view (a vesk::platform::View*) or NULL */
    void* canvas;          /* its drawing surface (a vesk::platform::Canvas*) or NULL */
    int32_t runInProgress;
    int32_t runState;
} RunControl;

/* Runs passes x fields x years, one model object per field-year. Inputs come
   from the files under \ManureVESK\RESULT; results go to files. Returns 1. */
VESKGO_EXPORT int Model_link(
    RunControl* runControl,       /*  1 */
    int regionFlag,               /*  2: 0 site/batch/Monte Carlo/yield, 1 regional cell */
    const char* cropSystemCode,   /*  3 */
    int cellVariant,              /*  4 */
    int unused5,                  /*  5 */
    int yearCount,                /*  6 */
    const char* unused7,          /*  7 */
    const char* rowText8,         /*  8 */
    const char* unused9,          /*  9 */
    float cropSystemArea,         /* 10: ha */
    int rowValue11,               /* 11 */
    int rowValue12,               /* 12 */
    int cellNumber,               /* 13 */
    int cropSystemEntry,          /* 14 */
    int unused15,                 /* 15 */
    int unused16,                 /* 16 */
    int monteCarloFlag,           /* 17 */
    int value18,                  /* 18 */
    int runType,                  /* 19 */
    int unused20,                 /* 20 */
    const char* unused21,         /* 21 */
    int sampleIndex,              /* 22 */
    int rowValue23,               /* 23 */
    int noDroughtPasses,          /* 24 */
    const char* countryText,      /* 25 */
    int facilityValue,            /* 26 */
    int quiet,                    /* 27 */
    int yieldMode,                /* 28 */
    char* fluxFileNames,          /* 29: names 150 characters apart */
    const char* yieldTableName,   /* 30 */
    int fluxFileEntry,            /* 31 */
    const char* batchRoot);       /* 32 */

/* Creates one model object and deletes it; the nine arguments are ignored. */
VESKGO_EXPORT int Cell_end(int years, int cellsSimulated, const char* database,
                           const char* scenario, int cellId, int systemCount,
                           const char* database2, int irrigationVariant, int simulationOption);

#ifdef __cplusplus
}
#endif

#endif /* VESKGO_H */
