// Inputs and their converted bytes at the edges, shared by the unit and program tests.
#ifndef KIT_IDEOENT_EDGE_CASES_H
#define KIT_IDEOENT_EDGE_CASES_H

#include "convert.h"

#include <cstdlib>
#include <string>
#include <vector>

// Bytes written as hexadecimal pairs separated by spaces: "26 43 31".
inline std::string hex(const char* text)
{
    // Converted values accumulate here one byte per hexadecimal group; each value is cast to char,
    // so a group is expected to hold a single byte value.
    std::string bytes;
    char* end = nullptr;
    // Each pass resumes where strtoul stopped, and strtoul skips the space before the next group;
    // the loop ends only when a group ends exactly at the terminator.
    for (const char* p = text; *p != '\0'; p = end) {
        bytes += static_cast<char>(std::strtoul(p, &end, 16));
        // Nothing was converted, as for a stray character or a trailing space such as "26 ", so a
        // bad table stops the test run at once instead of yielding wrong bytes.
        if (end == p)
            std::abort();
    }
    return bytes;
}

// One input, its expected output, and the builds that must produce that output; builds whose lead
// bytes change the result need a separate case.
struct edge_case {
    // Read by holds_for: plain for lead_set::none, the other two for their own lead sets.
    bool plain, shift_jis, big5;  // the builds it holds for
    std::string in;               // input bytes
    std::string out;              // output after the header
};

// Maps a build to its flag; any lead_set other than none and shift_jis falls through to the big5
// flag.
inline bool holds_for(const edge_case& c, lead_set set)
{
    return set == lead_set::none ? c.plain : set == lead_set::shift_jis ? c.shift_jis : c.big5;
}

// Shared by the converter unit test and the program test, which prepend the header to out; both
// skip cases whose flag for their build is false.
inline const std::vector<edge_case>& edge_cases()
{
    // Built once on first call, and as a function-local static its initialisation is thread-safe;
    // callers keep the returned reference for the life of the program.
    static const std::vector<edge_case> cases = [] {
        // Expected output of one complete reference, reused by the cases where an earlier failed
        // reference is written as read and a new one starts at the next "&".
        const std::string cns1_0041 =
            hex("7F 37 32 7F 43 4E 53 31 7F 7F 22 30 30 30 7F 22 30 34 31 7F");
        // A case may repeat an input under other flags, as hex("82 A0") does, when lead bytes
        // change the output in some builds.
        std::vector<edge_case> v = {
            {true, true, true, "", ""},
            {true, true, true, hex("26 43 31 2D 34 65 32 64 3B"),
             hex("7F 37 32 7F 43 4E 53 31 7F 7F 22 30 34 45 7F 22 30 32 44 7F")},
            {true, true, true, hex("26 43 30 2D 41 34 41 34 3B"),
             hex("7F 37 32 7F 42 67 35 7F 7F 22 30 41 34 7F 22 30 41 34 7F")},
            {true, true, true, hex("26 43 59 2D 30 61 30 42 3B"),
             hex("7F 37 32 7F 49 50 46 59 7F 7F 22 30 30 41 7F 22 30 30 42 7F")},
            {true, true, true, "&CX-fFfF;",
             hex("7F 37 32 7F 49 50 46 58 7F 7F 22 30 46 46 7F 22 30 46 46 7F")},
            {true, true, true, "&C7-9aBc;",
             hex("7F 37 32 7F 43 4E 53 37 7F 7F 22 30 39 41 7F 22 30 42 43 7F")},
            {true, true, true, hex("26 55 2D 30 30 65 39 3B"),
             hex("7F 37 32 7F 55 54 46 38 7F 7F 22 30 30 30 7F 22 30 45 39 7F")},
            {true, true, true, "&C8-1234;", "&C8-1234;"},
            {true, true, true, "&C1-12G4;", "&C1-12G4;"},
            {true, true, true, "&&C1-0041;", "&" + cns1_0041},
            {true, true, true, "&C1-&C1-0041;", "&C1-" + cns1_0041},
            {true, true, true, "&C1-0041", "&C1-0041"},
            {true, true, true, "&U1-0041;", "&U1-0041;"},
            {true, true, true, "&c1-0041;&Cx-0041;&u-0041;", "&c1-0041;&Cx-0041;&u-0041;"},
            {true, true, true, "&C1-00411;", "&C1-00411;"},
            {true, true, true, "&C1-0041:", "&C1-0041:"},
            {true, true, true, "&C1+0041;&C10041;", "&C1+0041;&C10041;"},
            {true, true, true, "&", "&"},
            {true, true, true, "&C", "&C"},
            {true, true, true, "&C1", "&C1"},
            {true, true, true, "&C1-", "&C1-"},
            {true, true, true, std::string("a\0&\0b", 5), std::string("a\0&\0b", 5)},
            {true, false, false, hex("82 A0"), hex("82 A0")},
            {true, false, false, hex("E0 40 EF FC F0 A4 40"), hex("E0 40 EF FC F0 A4 40")},
            {false, true, false, hex("82 A0"), hex("7F 82 7F 31 36 30 7F")},
            {false, true, false, hex("82 5C"), hex("7F 82 7F 39 32 7F")},
            {false, true, false, hex("82"), hex("7F 82 7F")},
            {false, true, false, hex("82 00 9F 09"), hex("7F 82 7F 30 7F 7F 9F 7F 39 7F")},
            {false, true, false, hex("82 26 43 31 2D 30 30 34 31 3B"),
             hex("7F 82 7F 33 38 7F 43 31 2D 30 30 34 31 3B")},
            {false, true, false, hex("26 82 A0"), hex("26 7F 82 7F 31 36 30 7F")},
            {false, true, false, hex("26 43 31 2D 30 30 82 A0 3B"),
             hex("26 43 31 2D 30 30 7F 82 7F 31 36 30 7F 3B")},
            {false, true, false, hex("26 43 31 2D 30 30 82"), hex("26 43 31 2D 30 30 7F 82 7F")},
            {false, true, false, hex("E0 40 EF FC F0"),
             hex("7F E0 7F 36 34 7F 7F EF 7F 32 35 32 7F F0")},
            {false, true, false, hex("81 81 81"), hex("7F 81 7F 31 32 39 7F 7F 81 7F")},
            {false, true, false, hex("80 A0 A5 DF FC FF"), hex("80 A0 A5 DF FC FF")},
            {false, false, true, hex("A4 40"), hex("7F A4 7F 36 34 7F")},
            {false, false, true, hex("FE A1 FF"), hex("7F FE 7F 31 36 31 7F FF")},
            {false, false, true, hex("81 40 80 A0"), hex("81 40 80 A0")},
            {false, false, true, hex("A1 26 55 2D 31 32 33 34 3B"),
             hex("7F A1 7F 33 38 7F 55 2D 31 32 33 34 3B")},
        };
        return v;
    }();
    return cases;
}

#endif
