// The command-line options: the window that the /? option shows and the help
// repeats as its COMMAND LINE OPTIONS page, with its nineteen lines.
#pragma once
#include <array>

#include "help/text_page.hpp"

constexpr std::array<const char*, 19> usage_lines = {
    "usage : ",
    "TALLYPOP /? /I /Hn /Fn /Bn /Cn /Ln",
    "         /X /Pn /M /R /D /Wn /Q",
    "where :",
    "/?  : Display this screen.",
    "/I  : Display program information.",
    "/Hn : Set hot key to ALT-n.",
    "/Fn : Set foreground color to n.",
    "/Bn : Set background color to n.",
    "/Cn : Set curtain foreground color to n.",
    "/Ln : Set curtain background color to n.",
    "/X  : Set default to float calculator.",
    "/Pn : Set fixed decimal point to n.",
    "/M  : Set colors for monochrome.",
    "/R  : Load TALLYPOP as a TSR.",
    "/D  : Remove TALLYPOP from memory.",
    "/Wn : Define printer. LPT [1..4]",
    "/Q  : Quiet all responses from TALLYPOP.",
    "      (Make sure this is at END of list)",
};

// Drawn with show_divide_sign off, so that the options show their slashes.
constexpr TextPage usage_page = {29, 0, 75, 21, " COMMAND LINE OPTIONS ", 31, 2, usage_lines};
