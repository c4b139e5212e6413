// Reading the programmers' calculator off the screen of a foreground run.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "programmer/programmer_state.hpp"
#include "startup/testing/foreground_run.hpp"

namespace programmer_view {

using testing_support::ForegroundRun;

inline constexpr int field_column = 16;
inline constexpr int field_width = 40;
inline constexpr int operator_column = 20;
inline constexpr int operator_width = 38;

inline std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The text of a value line (window rows 4..7, by entry mode).
inline std::string value_line(const ForegroundRun& run, EntryMode mode) {
    return trimmed(run.window_text(4 + static_cast<int>(mode), field_column, field_width));
}

// The entry field: the entry line and its cursor character.
inline std::string entry_field(const ForegroundRun& run) {
    return trimmed(run.window_text(3, field_column, field_width));
}

// The entry line without the cursor that follows it.
inline std::string entry_line(const ForegroundRun& run) {
    std::string field = entry_field(run);
    if (!field.empty()) field.pop_back();
    return field;
}

// The cells of the operator line that stand out from the window's colour.
inline std::string highlighted(const ForegroundRun& run) {
    const ResidentState& s = run.state();
    std::string lit;
    for (int i = 0; i < operator_width; ++i) {
        int column = s.screen.window.left + operator_column + i;
        int row = s.screen.window.top + 1;
        if (run.attribute_at(column, row) != s.screen.window_attribute) {
            lit.push_back(static_cast<char>(run.character_at(column, row)));
        }
    }
    return lit;
}

// What a fresh run shows after its keys; nullptr: not checked in this row.
struct Row {
    const char* keys;
    const char* decimal = nullptr;
    const char* entry = nullptr;      // without the cursor
    const char* highlight = nullptr;  // the lit name on the operator line
    const char* message = nullptr;
    const char* hex = nullptr;
    const char* octal = nullptr;
    const char* binary = nullptr;
};

inline void expect_shown(const char* expected, const std::string& shown, const char* what) {
    if (expected != nullptr) {
        EXPECT_EQ(shown, expected) << what;
    }
}

// A fresh foreground run, the row's keys typed, each given text compared.
inline void check_row(const Row& r) {
    SCOPED_TRACE(r.keys);
    ForegroundRun run;
    run.type(r.keys);
    expect_shown(r.decimal, value_line(run, EntryMode::Decimal), "decimal line");
    expect_shown(r.entry, entry_line(run), "entry line");
    expect_shown(r.highlight, highlighted(run), "highlight");
    expect_shown(r.message, run.message_line(), "message");
    expect_shown(r.hex, value_line(run, EntryMode::Hex), "hex line");
    expect_shown(r.octal, value_line(run, EntryMode::Octal), "octal line");
    expect_shown(r.binary, value_line(run, EntryMode::Binary), "binary line");
}

}  // namespace programmer_view

// Keys that set the entry mode from the start (decimal).
#define OCTAL_MODE "<alt-t>"
#define HEX_MODE "<alt-t><alt-t>"
#define BINARY_MODE "<alt-t><alt-t><alt-t>"
