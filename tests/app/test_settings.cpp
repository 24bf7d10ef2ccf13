// The settings dialogue's helpers.
#include <gtest/gtest.h>

#include "app/settings.h"

TEST(Settings, HotkeyMarksTheFirstCharacter)
{
    EXPECT_EQ(config_hotkey("Enter a name"), "`KEY`E`end`nter a name");
    // The marked character is a whole two-byte UTF-8 sequence. Empty text gets empty marks.
    EXPECT_EQ(config_hotkey("\xc3\x9c" "ber"), "`KEY`\xc3\x9c`end`ber");
    EXPECT_EQ(config_hotkey(""), "`KEY``end`");
}
