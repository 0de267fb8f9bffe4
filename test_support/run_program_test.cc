// The runner itself: streams, status, argv[0], environment and directory reach the child;
// the FIFO peer feeds and drains it.
#include "fifo_peer.h"
#include "run_program.h"

#include <gtest/gtest.h>

TEST(RunProgram, CapturesStreamsStatusAndArguments) {
    // argv[0] is "any-name", not the path: the first 9 bytes of the cmdline are "any-name" and its
    // null, and $0 after -c is the next argument, "arg one".
    const run_result r = run_program(
        "/bin/sh",
        {"any-name", "-c",
         "head -c 9 /proc/$$/cmdline; printf '|%s|' \"$0\"; cat; printf 'e\\0' >&2; exit 7",
         "arg one"},
        std::string_view("in\0put", 6));
    // Bytes after a null travel unchanged in all three directions.
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.out, std::string("any-name\0|arg one|", 18) + std::string("in\0put", 6));
    EXPECT_EQ(r.err, std::string("e\0", 2));
}

TEST(RunProgram, SetsEnvironmentDirectoryAndRedirections) {
    temp_dir dir;
    run_options o;
    o.cwd = dir.path();
    // HOME replaces the inherited value rather than adding a second HOME entry.
    o.env = {"KIT_RUNNER_PROBE=yes", "HOME=/nowhere"};
    o.out_path = dir.file("out");
    const run_result r =
        run_program("/bin/sh", {"sh", "-c", "echo $KIT_RUNNER_PROBE $HOME; pwd"}, o);
    EXPECT_EQ(r.status, 0);
    // Standard output went to out_path, so the captured stream is empty.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(dir.file("out")), "yes /nowhere\n" + dir.path() + "\n");

    // A shell that kills itself with signal 9 reports 128 + 9.
    const run_result killed = run_program("/bin/sh", {"sh", "-c", "kill -9 $$"});
    EXPECT_EQ(killed.status, 128 + 9);
    // A missing program fails at execve in the child and shows as 127.
    const run_result missing = run_program(dir.file("nope"), {"nope"});
    EXPECT_EQ(missing.status, 127);
}

TEST(FifoPeer, FeedsAndDrainsAProgramAndNeverWaitsForOne) {
    temp_dir dir;
    run_options o;
    o.cwd = dir.path();
    {
        fifo_peer in = fifo_peer::writer(dir.file("in"), std::string(100000, 'x'));
        fifo_peer out = fifo_peer::reader(dir.file("out"));
        // wc opens both FIFOs by relative name, which resolves in cwd.
        EXPECT_EQ(run_program("/bin/sh", {"sh", "-c", "wc -c < in > out"}, o).status, 0);
        EXPECT_EQ(out.finish(), "100000\n");
    }
    // Neither FIFO opened by anyone: both peers still end.
    fifo_peer unread = fifo_peer::writer(dir.file("unread"), "x");
    fifo_peer unwritten = fifo_peer::reader(dir.file("unwritten"));
    EXPECT_EQ(unwritten.finish(), "");
}
