// The fixture of the hostile-input tests: a fresh folder to run in, and the files given to
// a program checked unchanged at the end, whatever it was asked to do with them.
#ifndef KIT_TEST_SUPPORT_HOSTILE_FIXTURE_H
#define KIT_TEST_SUPPORT_HOSTILE_FIXTURE_H

#include "run_program.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class hostile_fixture : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(inputs.changed(), std::vector<std::string>{}); }

    // Run path with argv in the folder.
    run_result run_in_dir(const std::string& path, const std::vector<std::string>& argv,
                          run_options options = {}) const
    {
        options.cwd = dir.path();
        return run_program(path, argv, options);
    }

    temp_dir dir;
    kept_files inputs{dir};
};

#endif
