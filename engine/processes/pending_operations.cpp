// Field processes, result writers and the screen monitor that are not built
// yet. The field-year already calls each of them in its final form; until its
// family is built, each runs as a no-op that returns the neutral value its
// caller expects (0 for results that are ignored or mean "nothing happened",
// the caller's own value where the caller keeps the result). A family that is
// built moves its operations out of this file into its own.

#include <cstdio>

#include "model_class.h"





