// Storing and recalling the ten memories; the key after ALT-S or ALT-L is consumed,
// ESC included.
#include <gtest/gtest.h>

#include "programmer_view.hpp"

namespace {

using programmer_view::Row;
using testing_support::ForegroundRun;

constexpr int window_left = 10;
constexpr int marks_row = 7;  // window row 2 at the start position
constexpr int store_column = window_left + 31;
constexpr int recall_column = window_left + 35;
constexpr std::uint8_t plain = 0x17;
constexpr std::uint8_t lit = 0xF1;  // (17h >> 4) | 80h | ((17h & 7) << 4)

// Rows: keys, decimal, entry line.
constexpr Row memory_rows[] = {
    {"12\r<alt-s>3\t<alt-l>3", "12", "12"},
    {"12\r<alt-s><alt-3>\t<alt-l>3", "12", "12"},        // a digit counts with ALT too
    {"7-9\r<alt-s>1\t<alt-l>1", "-2", "-2"},             // a signed decimal text
    {"7-9\r<alt-s>1\t<alt-l>1\b", "0", ""},              // "-" left alone is cleared
    {"<alt-p>7-9\r<alt-s>1\t<alt-l>1", "4,294,967,294", "4294967294"},
    {"12\r<alt-s>x\t<alt-l>3", "0", ""},                 // x stored nothing
    {"12\r<alt-s>xf", "12", ""},                         // x was consumed: no prefix
    {"5<alt-s>3", "53", "53"},                           // not with digits on the line
    {"5<alt-l>3", "53", "53"},
    {"<alt-l>5", "0", ""},                               // an empty memory, 5 consumed
    {"12\r<alt-s>3<alt-tab><alt-l>3", "12", ""},         // ALT-TAB empties the memories
    // In another radix the stored number comes back in that radix's digits.
    {"255\r<alt-s>2<alt-t><alt-t><alt-l>2", "255", "ff"},
    {"5\r<alt-s>2<alt-t><alt-t><alt-t><alt-l>2", "5", "101"},
    {"5<alt-e>\r<alt-s>2<alt-t><alt-l>2", "-5", "37777777773"},
};

TEST(ProgrammerMemories, StoreAndRecall) {
    for (const Row& r : memory_rows) programmer_view::check_row(r);
}

TEST(ProgrammerMemories, MarkIsLitWhileTheMemoryKeyIsAwaited) {
    ForegroundRun run;
    run.type("<alt-s>");
    EXPECT_EQ(run.text_at(store_column, marks_row, 3), "Str");
    EXPECT_EQ(run.attribute_at(store_column, marks_row), lit);
    EXPECT_EQ(run.attribute_at(store_column + 2, marks_row), lit);
    EXPECT_EQ(run.attribute_at(recall_column, marks_row), plain);
    run.type("3");
    EXPECT_EQ(run.attribute_at(store_column, marks_row), plain);

    run.type("<alt-l>");
    EXPECT_EQ(run.text_at(recall_column, marks_row, 3), "rcL");
    EXPECT_EQ(run.attribute_at(recall_column, marks_row), lit);
    run.type("<alt-s>");  // taken as the memory key: it only ends the recall
    EXPECT_EQ(run.attribute_at(store_column, marks_row), plain);
    EXPECT_EQ(run.attribute_at(recall_column, marks_row), plain);
}

TEST(ProgrammerMemories, EscAfterStoreOrRecallDoesNotEndTheRun) {
    for (const char* start : {"<alt-s>", "<alt-l>"}) {
        SCOPED_TRACE(start);
        ForegroundRun run;
        run.type(start);
        run.type("\x1b");
        EXPECT_FALSE(run.ended());
        EXPECT_EQ(run.attribute_at(store_column, marks_row), plain);
        EXPECT_EQ(run.attribute_at(recall_column, marks_row), plain);
        run.type("\x1b");
        EXPECT_TRUE(run.ended());
    }
}

}  // namespace
