// ixmerge: merge the indexes of several documents into one, sorted, with each group
// of references labelled with its document's title.
#include "messages.h"
#include "reading.h"
#include "sort.h"
#include "writing.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    check_output_at_exit("ixmerge");
    for (int i = 1; i < argc; i++)
        read_document(argv[i]);
    close_ring();
    sort_entries(list_head);
    write_index(stdout, list_head);
    return 0;
}
