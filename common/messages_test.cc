// The message helpers and the check of standard output at exit.
#include "messages.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

TEST(Messages, HelpersAddNothingToTheFormat) {
    EXPECT_EXIT(exit_with_message("%s: %c invalid option\n", "tool", 'x'),
                testing::ExitedWithCode(1), "^tool: x invalid option\n$");
    testing::internal::CaptureStderr();
    print_warning("tool (kit) version %d", 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tool (kit) version 1");
}

namespace {

// In a death-test child: stdout on /dev/full, some output, then exit with status.
[[noreturn]] void write_to_full_and_exit(int status, std::size_t bytes = 5)
{
    if (std::freopen("/dev/full", "w", stdout) == nullptr)
        std::abort();
    check_output_at_exit("tool");
    for (std::size_t i = 0; i < bytes; i++)
        std::putchar('x');
    std::exit(status);
}

}  // namespace

TEST(Messages, FailedStandardOutputTurnsSuccessIntoFailure) {
    EXPECT_EXIT(write_to_full_and_exit(0), testing::ExitedWithCode(1),
                "^tool: write error: No space left on device\n$");
    // Far more than one buffer: the write fails long before the exit.
    EXPECT_EXIT(write_to_full_and_exit(0, 1 << 20), testing::ExitedWithCode(1),
                "^tool: write error: No space left on device\n$");
    // A failure status already chosen is kept.
    EXPECT_EXIT(write_to_full_and_exit(3), testing::ExitedWithCode(3),
                "^tool: write error: No space left on device\n$");
}

TEST(Messages, FailedBlockWriteEndsAtOnceWithItsReason) {
    const auto write_block_to_full = [] {
        if (std::freopen("/dev/full", "w", stdout) == nullptr)
            std::abort();
        check_output_at_exit("tool");
        static const char block[1 << 16] = {};
        write_output(block, sizeof block);
        std::fputs("not reached\n", stderr);
        std::exit(0);
    };
    EXPECT_EXIT(write_block_to_full(), testing::ExitedWithCode(1),
                "^tool: write error: No space left on device\n$");
}
