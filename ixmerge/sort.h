// The sort of the entry list: a natural merge sort made bottom-up.  Runs already in order
// are taken as they come, and two are merged as soon as they have gathered the same number
// of merges, as the digits of a binary counter carry: the same pairwise merges as pass
// after pass over the list, made while the runs are still in the cache.  Equal entries
// merge as they meet: the earlier keeps its place and takes the other's references.
#ifndef IXMERGE_SORT_H
#define IXMERGE_SORT_H

#include "pools.h"

// Closes runs while merging; orders after every entry and equal to itself only.
extern node end_mark;

// Negative when a orders first, zero when equal, positive when b orders first: key texts
// by collation value, then by byte, then the kind characters; end_mark after all others.
int compare_keys(const node* a, const node* b);

// Sort the ring that starts at head in place, merging equal entries so that the
// first in the list keeps its place and gets the others' references behind its own.
void sort_entries(node& head);

#endif
