// The field-year driver. Its set-up, day loop and year end are built on top
// of the readers, processes and writers; until they exist a field-year does
// nothing and reports completion.

#include "model_class.h"

int modelClass::SimulateFieldYear(RunControl*, int, int, float, const char*, int, int, int, int, int, int, int,
                                  const char*, int, int, int, int, int, const char*, int, int, int, int, char*,
                                  const char*, int, int, const char*) {
    return 0;
}
