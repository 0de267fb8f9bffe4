// ixmerge: merge the indexes of several documents into one, sorted, with each group
// of references labelled with its document's title.
#include "collate.h"
#include "messages.h"
#include "reader.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    check_output_at_exit("ixmerge");
    // The sort starts on the entries read so far while later files are still read.
    static entry_sorter sorter;
    hand_over = [](node* first, node* last) { sorter.take(first, last); };
    for (int i = 1; i < argc; i++)
        read_document(argv[i]);
    close_ring();
    sorter.finish(list_head);
    write_index(stdout, list_head);
    return 0;
}
