// SPDX-License-Identifier: MIT
// The small text and colour rules of the window layer.

#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Table tests for three small functions of the window layer: the title made from a program's path,
// the full stop added to a failure text, and the colour made from an integer. Each has a struct
// for a row, a fixture, one test body and a list of rows.
struct TitleCase {
    const char* path;
    const char* title;
};

class ApplicationTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(ApplicationTitle, FromProgramFile)
{
    EXPECT_EQ(platform::applicationTitleFrom(QString::fromUtf8(GetParam().path)).toStdString(), GetParam().title);
}

// The folders go first, then all from the first dot of the file name, and letters after the first
// become small: "KITAB.bin.x" gives "Kitab". The first letter stays as it is, so "bIN" gives
// "bin".
INSTANTIATE_TEST_SUITE_P(Paths, ApplicationTitle,
    testing::Values(TitleCase{"/usr/bin/kitab", "kitab"},
        TitleCase{"KITAB.bin.x", "Kitab"},
        TitleCase{"/opt/x.y/Kitab.exe", "Kitab"},
        TitleCase{"bIN", "bin"},
        TitleCase{"/a/b/.hidden", ""},
        TitleCase{"/a/b/", ""},
        TitleCase{"/usr/bin/كتاب.bin", "كتاب"},
        TitleCase{"ÉTUDE", "Étude"}));

struct FailureCase {
    const char* text;
    const char* shown;
};

class FailureText : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureText, FullStopAfterLastCharacterAboveIt)
{
    EXPECT_EQ(platform::failureText(GetParam().text), GetParam().shown);
}

// The last character decides: '-' is 0x2D, '.' is 0x2E and '/' is 0x2F, so only the last of these
// gets a stop. Letters outside ASCII count as above it, and an empty text stays empty.
INSTANTIATE_TEST_SUITE_P(Texts, FailureText,
    testing::Values(FailureCase{"", ""},
        FailureCase{"x", "x."},
        FailureCase{"x.", "x."},
        FailureCase{"x!", "x!"},                  // '!' sorts before '.'
        FailureCase{"x-", "x-"},                  // so does '-'
        FailureCase{"x/", "x/."},                 // '/' sorts after it
        FailureCase{"JPEG error #1", "JPEG error #1."},
        FailureCase{"ليس هناك نتائج", "ليس هناك نتائج."}));

struct ColourCase {
    int bgr;
    int red, green, blue;
};

class BgrColour : public testing::TestWithParam<ColourCase> {};

TEST_P(BgrColour, RedInTheLowByte)
{
    const QColor colour = platform::colorFromBgr(GetParam().bgr);
    EXPECT_EQ(colour.red(), GetParam().red);
    EXPECT_EQ(colour.green(), GetParam().green);
    EXPECT_EQ(colour.blue(), GetParam().blue);
}

// 15532031 is 0xECFFFF: blue 0xEC is 236, green and red are 255.
INSTANTIATE_TEST_SUITE_P(Colours, BgrColour,
    testing::Values(ColourCase{15532031, 255, 255, 236},
        ColourCase{0x0000FF, 255, 0, 0},
        ColourCase{0xFF0000, 0, 0, 255},
        ColourCase{0x000000, 0, 0, 0}));

} // namespace
