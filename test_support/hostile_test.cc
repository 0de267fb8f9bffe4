// Every program against what is hostile to any program: FIFOs for its input, arguments by
// the thousand, arguments of 100 KB, odd bytes, standard output on a full device.  One table
// of runs, a program's runs in a folder of their own whose files must stay as they were.
#include "fifo_peer.h"
#include "forms.h"
#include "hostile_fixture.h"
#include "kit_programs.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace {

// Each FIFO is made in the run's folder just before the program starts and removed once it has
// ended, so a later run may reuse the name; fifo_peer's mkfifo would fail on a name that is still
// there.
struct fifo {
    std::string name, bytes;  // written by a peer, then the end of the input
};

struct file {
    std::string name, bytes;
    mode_t unread_mode = 0;  // if set: the file's mode, and it must not even be read
};

// One invocation of a program and everything it must give. The defaults expect status 0, empty
// standard output and empty standard error, so a run that names none of these expects silence.
struct run {
    const char* kind;               // what is hostile in it, named when it fails
    std::vector<std::string> argv;  // argv[0] included
    std::string path = {};          // if set: run this instead (a shell that limits it)
    run_options with = {};          // the runner's own; the folder is set for every run
    // When set, the test moves with.in into a FIFO named "standard-input" in the folder and points
    // in_path at it, so the program reads its standard input from a FIFO.
    bool in_fifo = false;           // with.in through a FIFO
    std::vector<fifo> fifos = {};   // made in the folder for this run alone
    int status = 0;
    std::string out = {}, err = {};
    std::vector<file> made = {};  // what the run must leave in the folder
};

// Every run of one program; env entries are put before each run's own env entries.
struct program_runs {
    std::string path;
    std::vector<std::string> env;  // for every run
    std::vector<file> files;       // written before the runs, checked unchanged after them
    std::vector<run> runs;
};

// 100000 copies of one octet above 0x7f, used as a name, argument or argv[0] far past any usual
// length.
const std::string huge(100000, '\xe9');
// Every run here that uses it expects status 1 and a write error on standard error.
const run_options full_device = {.out_path = "/dev/full"};  // a write fails: ENOSPC

// argv[0], then count copies of arg.
std::vector<std::string> repeated(const std::string& argv0, int count, const std::string& arg)
{
    // count+1 copies of arg, then the first is overwritten: repeated("x", 2, "-v") gives {"x",
    // "-v", "-v"}, and a count of 0 gives argv0 alone.
    std::vector<std::string> argv(static_cast<std::size_t>(count) + 1, arg);
    argv.front() = argv0;
    return argv;
}

// The e files are empty and the a files hold one small chapter and index; all four stay in the
// folder for every run and are checked unchanged after them.
program_runs ixmerge_runs()
{
    // Every index ixmerge writes in these runs begins with opening and ends with closing, whatever
    // the documents hold.
    const std::string opening = "\\input ixmergemac\n";
    const std::string closing = "\\fin\n";
    program_runs p = {IXMERGE_BIN, {},
        {{"e.tex", ""}, {"e.idx", ""},
         {"a.tex", "\\input manmac\n\\def\\title{A}\n\\beginchapter\n"},
         {"a.idx", "\\I\\\\{x}, 1.\n"}},
        {}};
    // f.tex and f.idx are FIFOs with content, e.tex is an empty file, g.tex is an empty FIFO and
    // g.idx does not exist: only F yields an entry, both e.tex and g.tex report no title, and
    // g.idx fails to open.
    p.runs.push_back({.kind = "FIFOs and empty files",
        .argv = {"ixmerge", "f.tex", "e.tex", "g.tex"},
        .fifos = {{"f.tex", "\\def\\title{F}\n"}, {"f.idx", "\\I\\\\{q}, 1.\n"}, {"g.tex", ""}},
        .out = opening + "\\I\\\\{q}\\unskip, {\\sc F}~1.\n" + closing,
        .err = "ixmerge: (no title found in file e.tex)\nixmerge: (no title found in file g.tex)\n"
               "ixmerge: Couldn't open file g.idx for reading!\n"});

    // 3000 documents (20 files named again and again) and room for only 64 open files:
    // each file must be closed before the next is opened.
    run many = {.kind = "3000 documents and a name of 100 KB", .argv = {"sh", "-c",
        "ulimit -n 64 && exec \"$0\" \"$@\"", IXMERGE_BIN, std::string(100000, 'n')},
        .path = "/bin/sh"};
    // Keyed by key number so that the loop below writes the entries in ascending key order, k0 to
    // k6.
    std::map<int, std::string> merged;  // key number: its references in command-line order
    // i % 20 cycles through d0 to d19, so each document is named 150 times; the files are written
    // only on the first pass.
    for (int i = 0; i < 3000; i++) {
        const std::string d = "d" + std::to_string(i % 20);
        if (i < 20) {
            p.files.push_back({d + ".tex", "\\def\\title{" + d + "}\n"});
            // For i < 20, i % 7 equals the i % 20 % 7 used below, so a document's file and its
            // merged key agree: d9 holds k2, and every later name d9 adds one more d9 reference
            // under k2.
            const std::string key = "k" + std::to_string(i % 7);
            p.files.push_back({d + ".idx", "\\I\\\\{" + key + "}, " + d + ".\n"});
        }
        many.argv.push_back(d + ".tex");
        std::string& refs = merged[i % 20 % 7];
        // References to one key are joined by a line feed, the first with none before it.
        refs += (refs.empty() ? "" : "\n") + ("\\unskip, {\\sc " + d + "}~" + d);
    }
    // Only the name of 100 KB is missing; every document exists, so the error holds that one name.
    many.out = opening;
    for (const auto& [k, refs] : merged)
        many.out += "\\I\\\\{k" + std::to_string(k) + "}" + refs + ".\n";
    many.out += closing;
    // Under sh -c, the script sees IXMERGE_BIN as $0 and the long name as $1, so argv[4] is the
    // name the program cannot open.
    many.err = "ixmerge: Couldn't open file " + many.argv[4] + " for reading!\n";
    p.runs.push_back(many);
    // The full device takes the index of a.tex, so the first write of output fails.
    p.runs.push_back({.kind = "the index to a full device", .argv = {"ixmerge", "a.tex"},
        .with = full_device, .status = 1,
        .err = "ixmerge: write error: No space left on device\n"});
    return p;
}

// minidex takes no files, so only its standard input and output are made hostile.
program_runs minidex_runs()
{
    program_runs p = {MINIDEX_BIN, {}, {}, {}};
    // The expected output lists the entries by key, a before b, then one line for each page marker
    // in input order.
    p.runs.push_back({.kind = "standard input from a FIFO", .argv = {"minidex"},
        .with = {.in = "!1\n+ b \\\\{b}\n+ a \\\\{a}\n!2\n"}, .in_fifo = true,
        .out = "a \\\\{a}\nb \\\\{b}\n\\donewithpage1\n\\donewithpage2\n"});
    // An empty FIFO must give no output, no error and status 0.
    p.runs.push_back({.kind = "an empty FIFO", .argv = {"minidex"}, .in_fifo = true});

    // 2000 full groups, 9 MB: every group sorted alone; the arguments change nothing.
    std::string group = "!7\n";
    // Expected lines are built with the key in front so that sorting the strings sorts by key; the
    // key is then cut off again.
    std::vector<std::string> sorted;
    for (int i = 0; i < 300; i++) {
        // Since 119 and 300 share no factor, i * 119 % 300 runs through 0 to 299 once each, so the
        // 300 keys are 1000 to 1299, all distinct and four digits long: i = 1 gives key 1119.
        const std::string key = std::to_string(1000 + i * 119 % 300);
        group += "+ e" + std::to_string(i) + " \\\\{" + key + "}\n";
        sorted.push_back(key + " e" + std::to_string(i) + " \\\\{" + key + "}\n");
    }
    std::sort(sorted.begin(), sorted.end());
    std::string written;
    // substr(5) drops the four-digit key and its space: "1119 e1 \\\\{1119}\n" becomes "e1
    // \\\\{1119}\n".
    for (const std::string& s : sorted)
        written += s.substr(5);
    written += "\\donewithpage7\n";
    run many = {.kind = "5000 arguments, one of 100 KB, and 9 MB of input",
                .argv = repeated("minidex", 4999, "-x")};
    many.argv.back() = std::string(100000, '\xff');
    // Input and expected output are the same group repeated 2000 times.
    for (int g = 0; g < 2000; g++) {
        many.with.in += group;
        many.out += written;
    }
    p.runs.push_back(many);
    // The group's sorted line is the first write, and the device refuses it.
    p.runs.push_back({.kind = "a group to a full device", .argv = {"minidex"},
        .with = {.in = "!1\n+ a \\\\{k}\n", .out_path = "/dev/full"}, .status = 1,
        .err = "minidex: write error: No space left on device\n"});
    // A fault keeps its own status, and the failed write is still reported.
    p.runs.push_back({.kind = "a fault with a full device", .argv = {"minidex"},
        .with = {.in = "!1\n+ a \\\\{k}\nx\n", .out_path = "/dev/full"}, .status = 255,
        .err = "missing '!'!\nx\nminidex: write error: No space left on device\n"});
    return p;
}

// dot.pbm stays in the folder for every run and must be unchanged after them.
program_runs inkscan_runs()
{
    const std::string dot = "P4\n8 1\n\x80";  // one pixel of ink at the top left
    // A resolution of "1" followed by 100000 zeros, far beyond any integer.
    const std::string zeros = "1" + std::string(100000, '0');
    program_runs p = {INKSCAN_BIN, {}, {{"dot.pbm", dot}}, {}};
    p.runs.push_back({.kind = "a picture from a FIFO", .argv = {"inkscan", "picture"},
        .fifos = {{"picture", dot}},
        .out = "%%BoundingBox: 0 0 1 1\n"
               "%%HiResBoundingBox: 0.000000 0.000000 1.000000 1.000000\n"});
    // An empty picture is reported on standard error, yet the run expects status 0.
    p.runs.push_back({.kind = "an empty FIFO", .argv = {"inkscan", "empty"},
        .fifos = {{"empty", ""}},
        .err = "inkscan: ERROR -- empty is not in ppmraw or pbmraw format\n"});

    // Only the last of thousands of names counts; options repeat harmlessly.
    run many = {.kind = "12000 arguments", .argv = {"inkscan"},
        .out = "%%BoundingBox: 0 0 2 2\n"
               "%%HiResBoundingBox: 0.000000 0.000000 1.000001 1.000001\n"};
    // 3000 groups of four make 12000 arguments, every name in them missing; dot.pbm comes last.
    for (int i = 0; i < 3000; i++)
        many.argv.insert(many.argv.end(), {"-l", "-r", "72", "missing" + std::to_string(i)});
    many.argv.push_back("dot.pbm");
    p.runs.push_back(many);

    p.runs.push_back({.kind = "a name of 100 KB", .argv = {"inkscan", huge},
        .err = "inkscan: ERROR -- could not open file " + huge + "\n"});
    // An unknown option of 100 KB must be echoed whole and give status 1.
    p.runs.push_back({.kind = "an option of 100 KB", .argv = {"inkscan", "-" + huge, "dot.pbm"},
        .status = 1,
        .err = "inkscan: ERROR -- unknown option -" + huge +
               "\n call inkscan -h for help on usage\n"});
    p.runs.push_back({.kind = "a resolution of 100 KB", .argv = {"inkscan", "-r", zeros, "dot.pbm"},
        .status = 1, .err = "inkscan: ERROR -- invalid resolution " + zeros + "\n"});
    // -h and --version each print to standard output, so each run's only output meets the full
    // device.
    for (const char* option : {"-h", "--version"})
        p.runs.push_back({.kind = "help or version to a full device", .argv = {"inkscan", option},
            .with = full_device, .status = 1,
            .err = "inkscan: write error: No space left on device\n"});
    // 16 x 8 with ink in columns 3 to 10 of rows 2 to 5.
    const std::string block = "P4\n16 8\n" + std::string(4, '\0') +
                              "\x1f\xe0\x1f\xe0\x1f\xe0\x1f\xe0" + std::string(4, '\0');
    // Each row of block is two octets: 0x1f sets columns 3 to 7 and 0xe0 columns 8 to 10; the
    // picture comes on standard input, with no file name given.
    p.runs.push_back({.kind = "a box to a full device", .argv = {"inkscan"},
        .with = {.in = block, .out_path = "/dev/full"}, .status = 1,
        .err = "inkscan: write error: No space left on device\n"});
    return p;
}

// Shared by three programs; name is their argv[0] and appears in the header and in every error
// message.
program_runs ideoent_runs(const char* path, const std::string& name)
{
    // Every output begins with this header, even for empty input.
    const std::string header = "\\def\\CNSpreproc{" + name + " (Ideopack ver. 4.8.4)}";
    program_runs p = {path, {}, {}, {}};
    p.runs.push_back({.kind = "standard input from a FIFO", .argv = {name},
        .with = {.in = "&U-0041;"}, .in_fifo = true,
        .out = header + "\x7f" "72\x7f" "UTF8\x7f\x7f\"000\x7f\"041\x7f"});
    // An empty FIFO gives the header alone, with no entity after it.
    p.runs.push_back({.kind = "an empty FIFO", .argv = {name}, .in_fifo = true, .out = header});
    // 2999 copies of "--help" after argv[0] make 3000 arguments; the last becomes 100 KB of 0xa4,
    // and the output is that of the input alone.
    run ignored = {.kind = "3000 arguments, one of 100 KB, all ignored",
        .argv = repeated(name, 2999, "--help"), .with = {.in = "&C0-a4a4;"},
        .out = header + "\x7f" "72\x7f" "Bg5\x7f\x7f\"0A4\x7f\"0A4\x7f"};
    ignored.argv.back() = std::string(100000, '\xa4');
    p.runs.push_back(ignored);
    // Standard input is empty here, so the failing write is that of the header.
    p.runs.push_back({.kind = "the header alone to a full device", .argv = {name},
        .with = full_device, .status = 1,
        .err = name + ": write error: No space left on device\n"});
    p.runs.push_back({.kind = "an entity to a full device", .argv = {name},
        .with = {.in = "&C1-4e2d;", .out_path = "/dev/full"}, .status = 1,
        .err = name + ": write error: No space left on device\n"});
    // Endless input: the program must stop at the failed write, not read on.
    p.runs.push_back({.kind = "endless input to a full device",
        .argv = {"sh", "-c", "ulimit -t 20 && exec \"$0\"", path}, .path = "/bin/sh",
        .with = {.in_path = "/dev/zero", .out_path = "/dev/full"}, .status = 1,
        .err = name + ": write error: No space left on device\n"});
    return p;
}

// Four table files are written before the runs, one in a subfolder under a name of odd bytes.
program_runs transdump_runs()
{
    // A table of the seven header words alone, and its dump.
    const std::string header_only = std::string("\0\0\0\7", 4) + std::string(24, '\0');
    const std::string header_dump =
        "ctp_length     :   7(  7)\nreal_ctp_length:   0(  0)\nctp_input      :   0(  0)\n"
        "ctp_output     :   0(  0)\nctp_no_tables  :   0(  0)\nctp_room_tables:   0(  0)\n"
        "ctp_no_states  :   0(  0)\nctp_room_states:   0(  0)\n\n\n"
        "file length should be:   7(  7)\nnumber words read    :   7(  7)\n";
    // The search path runs over 90 KB of empty and missing directories to the right one.
    const run_options long_path = {.env = {"DIRSEEK_PATH=" + std::string(40000, ':') +
                                           std::string(50000, 'x') + ":tables"}};
    // An empty search path, for runs that fail before any table is looked for.
    const run_options no_path = {.env = {"DIRSEEK_PATH="}};
    const std::string names(100000, 'n');
    // Three tables, two states, every opcode; and one table of 20000 entries, whole and cut.
    const std::string small = words({20, 0x41, 0x42, 3, 5, 2, 5, 2, 0, 1, 5, 300, 0x7fffffff, 3,
        2, 0x41, 0x2400001f, 0x2100007e, 0x0100007f, 0x7f000020});
    // The first word, 20008, counts all words: the eight header words plus 20000 entries, each 7.
    std::vector<std::uint32_t> big_words = {20008, 0x41, 0x42, 1, 3, 0, 3, 20000};
    big_words.resize(big_words.size() + 20000, 7);
    const std::string big = words(big_words);
    // cut.ctp is the first 5000 octets of big, 1250 words out of 20008, so its reading ends early.
    program_runs p = {TRANSDUMP_BIN, {},
        {{"tables/\xe9t\xe9.ctp", header_only}, {"small.ctp", small}, {"big.ctp", big},
         {"cut.ctp", big.substr(0, 5000)}},
        {}};
    // The name is given without ".ctp"; the search passes 40000 empty entries and one missing
    // directory of 50000 x before tables.
    p.runs.push_back({.kind = "odd bytes in a name, a search path of 90 KB",
        .argv = {"transdump", "\xe9t\xe9"}, .with = long_path, .out = header_dump});
    p.runs.push_back({.kind = "odd bytes in a name not found", .argv = {"transdump", "\xff\xfe"},
        .with = long_path, .status = 1, .err = "transdump: fatal: \xff\xfe not found.\n"});
    p.runs.push_back({.kind = "a name of 100 KB", .argv = {"transdump", names}, .with = long_path,
        .status = 1, .err = "transdump: fatal: " + names + " not found.\n"});
    // The program run is still TRANSDUMP_BIN; only argv[0] changes, and the messages begin with
    // its part after the last slash.
    p.runs.push_back({.kind = "argv[0] of 100 KB", .argv = {"/bin/" + names},
        .with = no_path, .status = 1, .err = names + ": fatal: No file given.\n"});
    // 4999 copies of "x" after argv[0] make 5000 arguments.
    p.runs.push_back({.kind = "5000 arguments", .argv = repeated("transdump", 4999, "x"),
        .with = no_path, .status = 1, .err = "transdump: fatal: Too many arguments.\n"});
    p.runs.push_back({.kind = "the table from a FIFO", .argv = {"transdump", "pipe"},
        .fifos = {{"pipe.ctp", header_only}}, .out = header_dump});
    p.runs.push_back({.kind = "an empty FIFO", .argv = {"transdump", "empty.ctp"},
        .fifos = {{"empty.ctp", ""}}, .status = 1,
        .err = "transdump: fatal: Unexpected end of file.\n"});
    // argv[0] /bin/td makes "td" the prefix of every message.
    for (const char* table : {"small.ctp", "big.ctp"})
        p.runs.push_back({.kind = "a dump to a full device", .argv = {"/bin/td", table},
            .with = full_device, .status = 1,
            .err = "td: write error: No space left on device\n"});
    // The read failure still comes out, before the write error.
    p.runs.push_back({.kind = "a cut table to a full device", .argv = {"/bin/td", "cut.ctp"},
        .with = full_device, .status = 1,
        .err = "td: fatal: Unexpected end of file.\ntd: write error: No space left on device\n"});
    return p;
}

// Three fonts are written before the runs, one under a name of odd bytes, and all must be
// unchanged after them.
program_runs hexfont_runs()
{
    // A text segment "a\r", a binary one of 01 fe, the end; and its hexadecimal form.
    const std::string font = segment(1, "a\r") + segment(2, "\x01\xfe") + font_end;
    // The text segment's carriage return comes out as a line feed, and the binary octets as
    // hexadecimal digits on a line of their own.
    const std::string converted = "a\n01fe\n";
    // One binary segment of the octets 0 to 99, and its hexadecimal form: 60 digits a line.
    std::string octets;
    for (int i = 0; i < 100; i++)
        octets += static_cast<char>(i);
    const std::string hundred = segment(2, octets) + font_end;
    // 100 octets make three lines of 30 octets and one of 10; the line feed after the last line is
    // added here.
    const std::string hundred_converted = hex_lines(octets) + "\n";
    // DIRSEEK_TRACE is set empty for every run.
    program_runs p = {HEXFONT_BIN, {"DIRSEEK_TRACE="},
        {{"f.pfb", font}, {"\xe9\xff.pfb", font}, {"full.pfb", hundred}}, {}};
    p.runs.push_back({.kind = "the font from a FIFO", .argv = {"hexfont", "in.pfb", "out.pfa"},
        .fifos = {{"in.pfb", font}}, .made = {{"out.pfa", converted}}});
    // With no output name, the output goes beside the input under the same name with .pfa in place
    // of .pfb.
    p.runs.push_back({.kind = "odd bytes in a name", .argv = {"hexfont", "\xe9\xff.pfb"},
        .made = {{"\xe9\xff.pfa", converted}}});
    p.runs.push_back({.kind = "an input name of 100 KB", .argv = {"hexfont", huge}, .status = 1,
        .err = "Can't open " + huge + "\n"});
    p.runs.push_back({.kind = "an output name of 100 KB", .argv = {"hexfont", "f.pfb", huge},
        .status = 1, .err = "Can't open " + huge + "\n"});
    // 3000 names after argv[0] are too many, so only the usage line comes out, with status 1.
    p.runs.push_back({.kind = "3000 names", .argv = repeated("hexfont", 3000, "f.pfb"), .status = 1,
        .err = "Usage: hexfont [-v] pfbfile [pfafile]\n"});
    // 3000 "-v" options plus one group of 100000 v's still give the trace once, and the font is
    // written to o.pfa.
    run options = {.kind = "3000 options and a group of 100 KB",
        .argv = repeated("hexfont", 3000, "-v"),
        .out = "Type: 1,  plain text, length 2\nType: 2,  binary data, length 2\n"
               "Type: 3, End of file\n",
        .made = {{"o.pfa", converted}}};
    options.argv.insert(options.argv.end(), {"-" + std::string(100000, 'v'), "f.pfb", "o.pfa"});
    p.runs.push_back(options);
    // Here the output file itself is /dev/full, so the message names it.
    p.runs.push_back({.kind = "the font to a full device",
        .argv = {"hexfont", "full.pfb", "/dev/full"}, .status = 1,
        .err = "hexfont: /dev/full: write error: No space left on device\n"});
    // The trace fails, yet the font is written whole.
    p.runs.push_back({.kind = "the trace to a full device", .argv = {"hexfont", "-v", "full.pfb"},
        .with = full_device, .status = 1,
        .err = "hexfont: write error: No space left on device\n",
        .made = {{"full.pfa", hundred_converted}}});
    return p;
}

// steps and sizes are paired by index: value i is steps[i % 5] and its expected result sizes[i %
// 5].
program_runs stepscale_runs()
{
    const char* steps[] = {"0", "1", "2", "-5", "0.5"};
    const char* sizes[] = {"300", "360", "432", "121", "329"};
    program_runs p = {STEPSCALE_BIN, {}, {}, {}};
    run many = {.kind = "5000 values on one line", .argv = {"stepscale"}};
    for (int i = 0; i < 5000; i++) {
        many.argv.push_back(steps[i % 5]);
        // Results are separated by one space, with a line feed after the last.
        many.out += std::string(sizes[i % 5]) + (i < 4999 ? " " : "\n");
    }
    p.runs.push_back(many);
    p.runs.push_back({.kind = "an option group of 100 KB",
        .argv = {"stepscale", "-" + std::string(100000, 'r'), "360"}, .out = "1\n"});
    p.runs.push_back({.kind = "a size to a full device", .argv = {"stepscale", "1"},
        .with = full_device, .status = 1,
        .err = "stepscale: write error: No space left on device\n"});
    return p;
}

// f is "f" plus two odd octets, mode 0640, and must not be read; "f" has mode 0644.
program_runs permcalc_runs()
{
    const std::string f = "f\xe9\xff";
    std::string clauses;
    for (int i = 0; i < 25000; i++)
        clauses += "u+x,";
    program_runs p = {
        PERMCALC_BIN, {}, {{f, "a reading would change its access time\n", 0640}, {"f", "", 0644}},
        {}};
    // g+w on 0640 gives 0660; repeating w changes nothing.
    p.runs.push_back({.kind = "a mode of 100 KB",
        .argv = {"permcalc", "g+" + std::string(100000, 'w'), f}, .out = "660\n"});
    // 25000 clauses of u+x and a final o+w take 0640 to 0740, then to 0742.
    p.runs.push_back({.kind = "25000 clauses", .argv = {"permcalc", clauses + "o+w", f},
        .out = "742\n"});
    p.runs.push_back({.kind = "a who of 100 KB",
        .argv = {"permcalc", std::string(100000, 'u') + "+x", f}, .out = "740\n"});
    // These two runs expect messages that differ only in the closing full stop.
    p.runs.push_back({.kind = "odd bytes in a mode", .argv = {"permcalc", "u+\xff", f},
        .status = 1, .err = "permcalc: Invalid mode.\n"});
    p.runs.push_back({.kind = "odd bytes in a mode", .argv = {"permcalc", "\xe9+x", f},
        .status = 1, .err = "permcalc: Invalid mode\n"});
    // 100 KB exceeds the longest name the system takes, so the error is ENAMETOOLONG's text.
    p.runs.push_back({.kind = "a name of 100 KB", .argv = {"permcalc", "=", huge}, .status = 1,
        .err = "permcalc: " + huge + ": File name too long\n"});
    // 2999 "=" after argv[0] make 3000 arguments.
    p.runs.push_back({.kind = "3000 arguments", .argv = repeated("permcalc", 2999, "="),
        .status = 1,
        .err = "permcalc: Need exactly two arguments.\n"
               "Try `permcalc --help' for more information.\n"});
    // f + "x" does not exist, and the message begins with the whole 100 KB argv[0].
    p.runs.push_back({.kind = "argv[0] of 100 KB", .argv = {huge, "u+", f + "x"}, .status = 1,
        .err = huge + ": " + f + "x: No such file or directory\n"});
    p.runs.push_back({.kind = "a mode to a full device", .argv = {"permcalc", "=", "f"},
        .with = full_device, .status = 1,
        .err = "permcalc: write error: No space left on device\n"});
    return p;
}

// Built when its test runs: some runs carry megabytes.
// Each program's runs, by name: a program the build lists and this table lacks fails.
const std::map<std::string, program_runs (*)()> runs_of = {
    {"ixmerge", ixmerge_runs},
    {"minidex", minidex_runs},
    {"inkscan", inkscan_runs},
    {"ideoent", [] { return ideoent_runs(IDEOENT_BIN, "ideoent"); }},
    {"ideoentsj", [] { return ideoent_runs(IDEOENTSJ_BIN, "ideoentsj"); }},
    {"ideoentb5", [] { return ideoent_runs(IDEOENTB5_BIN, "ideoentb5"); }},
    {"transdump", transdump_runs},
    {"hexfont", hexfont_runs},
    {"stepscale", stepscale_runs},
    {"permcalc", permcalc_runs},
};

// got against want without printing megabytes: the sizes and where they part.
void expect_same(const std::string& got, const std::string& want, const std::string& what)
{
    if (got == want)
        return;
    // Index of the first differing byte within the shorter length; when one string is a prefix of
    // the other, it is the shorter one's size, so both substr calls below stay in range.
    const auto at = static_cast<std::size_t>(
        std::mismatch(got.begin(), got.begin() + std::min(got.size(), want.size()), want.begin())
            .first -
        got.begin());
    // Both sizes and at most 60 bytes of each from the first difference, instead of the whole
    // outputs.
    ADD_FAILURE() << what << ": " << got.size() << " bytes, not " << want.size()
                  << "; from byte " << at << ": " << testing::PrintToString(got.substr(at, 60))
                  << ", not " << testing::PrintToString(want.substr(at, 60));
}

// The parameter is an index into kit_programs.
class HostileInput : public hostile_fixture, public testing::WithParamInterface<std::size_t> {};

}  // namespace

TEST_P(HostileInput, EveryRunGivesItsOutputAndLeavesTheFilesAlone) {
    const char* const name = kit_programs[GetParam()].name;
    const auto found = runs_of.find(name);
    // A program the build lists must have an entry in runs_of.
    ASSERT_NE(found, runs_of.end()) << name << " has no hostile runs";
    // The runs are built here, not when the table is made.
    const program_runs p = found->second();
    for (const file& f : p.files) {
        // Plain files go through inputs, which checks them after the test; an unread file is
        // written directly, given its mode, and has its status kept instead.
        if (f.unread_mode == 0) {
            inputs.write(f.name, f.bytes);
            continue;
        }
        const std::string path = dir.write(f.name, f.bytes);
        ASSERT_EQ(chmod(path.c_str(), f.unread_mode), 0);
        inputs.keep_status(path);
    }
    for (std::size_t i = 0; i < p.runs.size(); i++) {
        const run& r = p.runs[i];
        // Runs are numbered from 1 in the trace, with their kind.
        SCOPED_TRACE(std::string(name) + ", run " + std::to_string(i + 1) + ": " + r.kind);
        // A copy, since a FIFO for standard input may be added to this run alone.
        std::vector<fifo> fifos = r.fifos;
        run_options o = r.with;
        if (r.in_fifo) {
            fifos.push_back({"standard-input", o.in});
            o.in_path = dir.file("standard-input");
        }
        // fifo_peer cannot be copied or moved, so each is built in place from writer's returned
        // prvalue and owned through a pointer.
        std::vector<std::unique_ptr<fifo_peer>> peers;
        for (const fifo& f : fifos)
            peers.emplace_back(new fifo_peer(fifo_peer::writer(dir.file(f.name), f.bytes)));
        // The program's env entries come first, before the run's own.
        o.env.insert(o.env.begin(), p.env.begin(), p.env.end());
        const run_result got = run_in_dir(r.path.empty() ? p.path : r.path, r.argv, o);
        // Destroying the peers runs finish, after the program has ended as finish requires,
        // killing and reaping each writer child.
        peers.clear();
        // Removed so that a later run can make a FIFO under the same name.
        for (const fifo& f : fifos)
            std::remove(dir.file(f.name).c_str());
        EXPECT_EQ(got.status, r.status);
        expect_same(got.out, r.out, "standard output");
        expect_same(got.err, r.err, "standard error");
        // Each file a run must leave is read from the folder and compared.
        for (const file& m : r.made)
            expect_same(read_file(dir.file(m.name)), m.bytes, m.name);
    }
}

// One test per program in kit_programs, named after the program.
INSTANTIATE_TEST_SUITE_P(Programs, HostileInput,
                         testing::Range<std::size_t>(0, std::size(kit_programs)),
                         [](const testing::TestParamInfo<std::size_t>& program) {
                             return std::string(kit_programs[program.param].name);
                         });
