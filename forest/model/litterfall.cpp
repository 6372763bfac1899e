// Litterfall of the tree stories and its hand-over to the soil's litter
// pools. Still to be built: called in its place in the day loops, does
// nothing yet.

#include "forest_model.h"

// Leaf, wood and root litter of the story's day, handed to the soil layers.
void CForestModel::DropLitter(int /*story*/) {}
