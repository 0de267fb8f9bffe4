// The merged index, written from the sorted entry list.
#ifndef IXMERGE_WRITING_H
#define IXMERGE_WRITING_H

#include "pools.h"

#include <cstdio>

// Write the sorted ring at head as the merged index.  The reference lists are put
// oldest first on the way, so the ring cannot be written twice.
void write_index(std::FILE* out, node& head);

#endif
