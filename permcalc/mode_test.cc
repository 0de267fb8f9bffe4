// Symbolic modes: who letters, permission letters, operators and the two mode errors.
#include "mode.h"

#include <gtest/gtest.h>

namespace {

// Parses the mode and applies it, checking that it parsed cleanly. On a parse error the test fails
// with the mode text, but result still returns the applied bits.
unsigned result(const char* mode, unsigned file_mode)
{
    const mode_change c = parse_mode(mode);
    EXPECT_EQ(c.error, mode_error::none) << mode;
    return apply_mode(c, file_mode);
}

mode_error error_of(const char* mode) { return parse_mode(mode).error; }

}  // namespace

TEST(Mode, ClassesGetTheirOwnSpecialBitOnly) {
    // With "=" neither set gets bits, so the result is just file_mode & 07777.
    EXPECT_EQ(result("=", 0644), 0644u);
    EXPECT_EQ(result("=", 0104755), 04755u);  // file type bits are dropped
    EXPECT_EQ(result("u+x", 0644), 0744u);
    EXPECT_EQ(result("go-w", 0666), 0644u);
    EXPECT_EQ(result("+t", 0755), 01755u);
    EXPECT_EQ(result("a+s", 0755), 06755u);
    // No who letter means all_bits, and 06000 & 07777 keeps both setuid and setgid.
    EXPECT_EQ(result("+s", 0755), 06755u);
    EXPECT_EQ(result("g+s", 0755), 02755u);
    // 06000 & 01007 is 0, so the other class has no "s" to add.
    EXPECT_EQ(result("o+s", 0644), 0644u);
    EXPECT_EQ(result("u+t", 0644), 0644u);
    EXPECT_EQ(result("ug+x", 0600), 0710u);
    // Repeated who letters are ORed again with no effect.
    EXPECT_EQ(result("uuggu+x", 0600), 0710u);
    EXPECT_EQ(result("a-rwxst", 07777), 0u);
    EXPECT_EQ(result("=", 0), 0u);
}

TEST(Mode, RemovalWinsWhateverTheOrderAndEqualsChangesNothing) {
    EXPECT_EQ(result("u+x,u-x", 0644), 0644u);
    EXPECT_EQ(result("u-x,u+x", 0744), 0644u);
    EXPECT_EQ(result("u=rwx", 0644), 0644u);
    EXPECT_EQ(result("u+", 0644), 0644u);
    // o+w gives 0002 and g+r gives 0040, while =x adds nothing. 0600 | 0042 = 0642.
    EXPECT_EQ(result("o+w,g+r,=x", 0600), 0642u);
}

TEST(Mode, MissingOperatorAndTrailingCharacterAreDifferentErrors) {
    // The empty string stops at '\0' where an operator is needed.
    EXPECT_EQ(error_of(""), mode_error::missing_operator);
    EXPECT_EQ(error_of("u+r,g"), mode_error::missing_operator);
    // A trailing comma opens an empty clause, which has no operator.
    EXPECT_EQ(error_of("u+r,"), mode_error::missing_operator);
    EXPECT_EQ(error_of(","), mode_error::missing_operator);
    // 'U' is not a who letter, so it is read as the missing operator.
    EXPECT_EQ(error_of("U+x"), mode_error::missing_operator);
    // 'X' is not a permission letter, so after the letters comes neither ',' nor the end.
    EXPECT_EQ(error_of("u+rwX"), mode_error::unexpected_character);
    EXPECT_EQ(error_of("u+g"), mode_error::unexpected_character);
    EXPECT_EQ(error_of("u+r-w"), mode_error::unexpected_character);
    EXPECT_EQ(error_of("u+r,,g+w"), mode_error::missing_operator);
    // A byte that is no permission letter after the operator is an unexpected character.
    EXPECT_EQ(error_of("+\xf2"), mode_error::unexpected_character);
}
