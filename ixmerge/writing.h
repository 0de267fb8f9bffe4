// The merged index, written from the sorted entry list.  Each entry's references are
// listed newest first and printed oldest first, so the lists are reversed in place on the
// way, 32 entries at a time, stepping through the 32 lists in turn so that their cache
// misses overlap rather than follow one another; the text goes out through a buffer of
// its own, since a stdio call per piece costs more than the rest of the writing.
#ifndef IXMERGE_WRITING_H
#define IXMERGE_WRITING_H

#include "pools.h"

#include <cstdio>

// Write the sorted ring at head as the merged index.  The reference lists are put
// oldest first on the way, so the ring cannot be written twice.
void write_index(std::FILE* out, node& head);

#endif
