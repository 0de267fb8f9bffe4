/* The smallest user of the installed library: find the name given, print its path. */
#include <dirseek.h>
#include <stdio.h>

int main(int argc, char *argv[])
{
    dsk_set_program_name(argv[0], "consumer");
    char *path = argc == 2 ? dsk_find_file(argv[1], dsk_ctp_format, 1) : NULL;
    printf("%s: %s\n", dsk_def.invocation_name, path != NULL ? path : "not found");
    return path != NULL ? 0 : 1;
}
