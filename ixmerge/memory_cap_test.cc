// ixmerge under an address-space cap: the whole index, or a pool's message and status,
// never a signal.
#include "run_program.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#if !defined(__SANITIZE_ADDRESS__)  // the address sanitizer needs far more address space

namespace {

// 12 documents of 5000 entries drawn from a shared vocabulary, some over two lines.
std::vector<std::string> write_documents(const temp_dir& dir)
{
    std::mt19937 random(9);
    const auto word = [&random] {
        std::string w;
        for (std::size_t n = 3 + random() % 8; n > 0; n--)
            w += static_cast<char>('a' + random() % 26);
        return w;
    };
    std::vector<std::string> vocabulary;
    for (int i = 0; i < 6000; i++)
        vocabulary.push_back(i % 5 == 0 ? "\\I  {" + word() + " " + word() + "}"
                                        : "\\I\\\\{" + word() + "}");
    std::vector<std::string> names;
    for (int d = 0; d < 12; d++) {
        const std::string name = "d" + std::to_string(d);
        dir.write(name + ".tex", "\\def\\title{Volume " + std::to_string(d + 1) + "}\n");
        std::string index;
        for (int e = 0; e < 5000; e++) {
            index += vocabulary[random() % vocabulary.size()] + ", " +
                     std::to_string(random() % 900);
            index += random() % 30 == 0 ? ",\n" + std::to_string(random() % 900) + ".\n" : ".\n";
        }
        dir.write(name + ".idx", index);
        names.push_back(name + ".tex");
    }
    return names;
}

// ixmerge with the given arguments, its address space capped at kib KiB.
run_result capped(const temp_dir& dir, long kib, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"sh", "-c", "ulimit -v \"$0\" && exec \"$@\"",
                                     std::to_string(kib), IXMERGE_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    run_options options;
    options.cwd = dir.path();
    return run_program("/bin/sh", argv, options);
}

// The smallest cap, to 16 KiB, from low (false) to high (true) at which works holds.
template <typename Works>
long smallest_cap(long low, long high, Works works)
{
    while (high - low > 16) {
        const long middle = (low + high) / 2;
        (works(middle) ? high : low) = middle;
    }
    return high;
}

}  // namespace

TEST(IxmergeMemoryCap, EveryCapBelowWhatTheIndexNeedsEndsCleanly) {
    if (programs_emulated)
        GTEST_SKIP() << no_address_space_cap;
    temp_dir dir;
    const std::vector<std::string> documents = write_documents(dir);
    run_options options;
    options.cwd = dir.path();
    std::vector<std::string> argv = {"ixmerge"};
    argv.insert(argv.end(), documents.begin(), documents.end());
    const run_result full = run_program(IXMERGE_BIN, argv, options);
    ASSERT_EQ(full.status, 0);
    ASSERT_EQ(full.err, "");
    ASSERT_GT(full.out.size(), 1000000u);

    // Below what the system's loader needs the program never starts: not its concern.
    const long starts = smallest_cap(0, 1 << 20, [&dir](long kib) {
        return capped(dir, kib, {}).status == 0;
    });
    const long needs = smallest_cap(starts, 1 << 20, [&](long kib) {
        const run_result r = capped(dir, kib, documents);
        return r.status == 0 && r.out == full.out;
    });
    ASSERT_GT(needs, starts + 1024);  // the index itself needs megabytes

    int whole = 0;
    int exhausted = 0;
    for (long kib = needs; kib >= std::max(starts, needs - 12 * 1024); kib -= 32) {
        const run_result r = capped(dir, kib, documents);
        if (r.status == 0) {
            EXPECT_EQ(r.out, full.out) << kib;
            EXPECT_EQ(r.err, "") << kib;
            whole++;
            continue;
        }
        exhausted++;
        EXPECT_EQ(r.out, "") << kib;  // nothing is written before all is read
        EXPECT_TRUE(r.status == 255 || r.status == 254) << kib << ": " << r.status;
        EXPECT_EQ(r.err, r.status == 255 ? "ixmerge: Not enough room for strings!\n"
                                         : "ixmerge: Not enough room for nodes!\n")
            << kib;
    }
    EXPECT_GT(exhausted, 20);
    EXPECT_GT(whole, 0);
}

#endif
