// The sort of the entry list, which merges equal entries as it meets them.
#ifndef IXMERGE_SORT_H
#define IXMERGE_SORT_H

#include "pools.h"

// Sort the ring that starts at head in place, merging equal entries so that the
// first in the list keeps its place and gets the others' references behind its own.
void sort_entries(node& head);

#endif
