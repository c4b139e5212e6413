// The help's texts: the menu and the page of each menu item. "\x04" is the
// diamond that marks a point on the features and leaving pages.
#pragma once
#include <array>

#include "help/text_page.hpp"
#include "help/usage_lines.hpp"

// Fixed text and window positions of the help, built at compile time and held as constants. One
// item number ties it together: it selects the line to highlight in the menu and, in draw_help,
// the entry of help_pages to draw. Each page pairs an array of lines with a window, and the lines
// take consecutive rows from the page's first row. The features and colour table items also get
// something drawn after their page, so the order of the items matters beyond the two tables.
constexpr int help_item_count = 8;
// Must stay the index of the features entry in both help_menu_texts and help_pages, since
// draw_help adds version_page for this number.
constexpr int features_item = 0;
constexpr int colour_table_item = 5;

// All 24 characters long, the inner width of the menu window.
constexpr std::array<const char*, help_item_count> help_menu_texts = {
    " FEATURES OF TALLYPOP   ",
    " COMMON FUNCTIONS       ",
    " PROGRAMMERS' FUNCTIONS ",
    " FLOAT FUNCTIONS PAGE 1 ",
    " FLOAT FUNCTIONS PAGE 2 ",
    " COLOR TABLE            ",
    " COMMAND LINE OPTIONS   ",
    " EXIT HELP / PROBLEMS?  ",
};

// Adjacent literals without a comma join into one line; a comma after the diamond would make it a
// row of its own. The 21 lines fill rows 1 to 21, just above the window's bottom row 22.
constexpr std::array features_lines = {
    "\x04" " Automatic conversions between decimal,",
    "  hex, octal and binary.",
    "\x04" " And,or,xor,not,nand,modulus and more ..",
    "\x04" " Full floating point calculations.",
    "\x04" " Sqr,log,time,sin,cos,tan,(),cube,power,",
    "  PI,fraction,root,rounding,and more...",
    "\x04" " Dynamic result changes w/ angle change.",
    "\x04" " Factorials up to 168.",
    "\x04" " Paste result (decimal,hex,octal,binary,",
    "  floating point) to the application.",
    "\x04" " Can be loaded, and removed as a TSR.",
    "\x04" " 10 result memories.",
    "\x04" " Recall any of the last 10 formulas.",
    "\x04" " On screen display of all memories.",
    "\x04" " On screen display of last 10 formulas.",
    "\x04" " Retains entries when exited.",
    "\x04" " Auto sensing of column width (80..132).",
    "\x04" " Can be moved to any screen location.",
    "\x04" " Allows background applications to run",
    "  at full speed.(except for screen writes)",
    "\x04" " Define colors. Print results.",
};

constexpr std::array version_lines = {"    TALLYPOP v9.50 "};

constexpr std::array common_lines = {
    "ALT-1       move screen up one line",
    "ALT-2       move screen down one line",
    "ALT-3       move screen left one line",
    "ALT-4       move screen right one line",
    "ALT-K       send result to keyboard",
    "ALT-V       get number from screen",
    "ALT-M       toggle memory window",
    "ALT-H       display help screen",
    "ALT-TAB     clear all memories",
    "TAB         clear results",
    "BACKSPACE   delete last character",
    "ESC         exit program",
};

// The blank first entry takes a row. ALT-A, ALT-D, ALT-P and ALT-S reappear on the second float
// page with other meanings, so a key's text must be changed on the right page.
constexpr std::array programmers_lines = {
    " ",
    "ALT-N           not",
    "ALT-A           and",
    "ALT-D           nand",
    "ALT-O           or",
    "ALT-X           exclusive-or",
    "ALT-R           nor",
    "ALT-E           negation",
    "%               modulus",
    "<               rotate left",
    ">               rotate right",
    "ALT-T           change entry mode",
    "ALT-P           toggle positive/negative",
    "ALT-S           save result in next loc",
    "ALT-L           recall result from loc",
    "ALT-F           switch to FLOAT MODE",
};

// The operands of the root read left to right: "2,9" is the square root of 9, giving 3. The
// bracket form "(4)]" gives 0.25.
constexpr std::array float_page_1_lines = {
    "sqr(n)          square root",
    "cube(n)         cube root",
    "x,y             xth root of y",
    "(n)]            reciprocal",
    "fact(n)         factorial",
    "frac(n)         fraction",
    "int(n)          integer",
    "abs(n)          absolute value",
    "tan(n)          tangent",
    "atan(n)         arc-tangent",
    "tanh(n)         hyp-tangent",
    "atanh(n)        inverse-hyp-tangent",
    "sin(n)          sine",
    "asin(n)         arc-sine",
    "sinh(n)         hyp-sine",
    "asinh(n)        inverse-hyp-sine",
    "cos(n)          cosine",
    "acos(n)         arc-cosine",
    "cosh(n)         hyp-cosine",
    "acosh(n)        inverse-hyp-cosine",
};

// The exponent's sign is required: the tokenizer accepts 2e+5 but rejects 2e5. Likewise pi needs
// its empty brackets. In sexagesimal entry 2:45'18 comes to about 2.755.
constexpr std::array float_page_2_lines = {
    "neg(n)          enter a negative value",
    "fix(n)          fixed decimal place",
    "exp(n)          anti-natural-logarithm",
    "log(n)          common logarithm",
    "ln(n)           natural logarithm",
    "nE+-y           n to exponent of y",
    "hrs:mins'secs   sexagesimal (time)",
    "ALT-S           convert result to time",
    "+sav(n)         save left res in mem n",
    "rec(n)          recall memory n",
    "ALT-D           scroll back thru formula",
    "ALT-U           scroll up thru formula",
    "fore(n)         set foreground color",
    "back(n)         set background color",
    "curtf(n)        set curtain foreground",
    "curtb(n)        set curtain background",
    "ALT-P           recall previous result",
    "ALT-A           change angle(DEG,RAD,GRA)",
    "pi()            3.141592654",
    "ALT-G           Print calculations",
    "ALT-F           switch PROGRAMMERS' MODE",
};

// The heading, then the values 0 to 15 whose samples the colour page draws beside them.
constexpr int colour_values_first_row = 5;
// With the text column at 32, FOREGROUND starts at column 43 and BACKGROUND at 60, the fixed
// columns of the samples. Value v must stay on row 5 + v, so 15 lands on row 20.
constexpr std::array colour_table_lines = {
    " VALUE     FOREGROUND       BACKGROUND",
    "   0", "   1", "   2", "   3", "   4", "   5", "   6", "   7",
    "   8", "   9", "  10", "  11", "  12", "  13", "  14", "  15",
};

// The leading space puts the diamond at column 33, as on the features page, though this page's
// text starts at 32.
constexpr std::array leaving_lines = {
    " \x04" " To exit the help menu and return back to",
    "   the calculator enter ALT-Q.",
    " ",
    " \x04" " To exit the help menu and return back to",
    "   the application press the ESC key. ",
};

// Columns 0 and 25 enclose the 24-character texts. The highlight is written over row 2 + item, so
// item 5 is on row 7 and each item must keep to one row.
constexpr TextPage help_menu_page = {0, 0, 25, 10, " HELP MENU ", 1, 2, help_menu_texts};

// The features page's second window, below the menu.
constexpr TextPage version_page = {1, 16, 25, 19, "", 2, 17, version_lines};

// Same order as help_menu_texts, because one index serves both. The windows start at column 30,
// clear of the menu that ends at 25.
constexpr std::array<TextPage, help_item_count> help_pages = {{
    {30, 0, 75, 22, " PROGRAM FEATURES AVAILABLE ", 33, 1, features_lines},
    {30, 4, 75, 17, " COMMON FUNCTIONS ", 34, 5, common_lines},
    {30, 3, 75, 20, " PROGRAMMERS' FUNCTIONS ", 34, 4, programmers_lines},
    {30, 1, 75, 22, " FLOATING POINT FUNCTIONS (page 1)", 34, 2, float_page_1_lines},
    {30, 0, 75, 22, " FLOATING POINT FUNCTIONS (page 2)", 34, 1, float_page_2_lines},
    {30, 2, 75, 21, " COLOR TABLE ", 32, colour_values_first_row - 1, colour_table_lines},
    usage_page,
    {30, 3, 76, 11, " EXIT HELP ", 32, 5, leaving_lines},
}};
