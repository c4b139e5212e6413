// The key script of the test fixture: what it cannot type fails the test that
// wrote it, and types nothing in its place.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "pc/testing/scripted_source.hpp"
#include "startup/testing/foreground_run.hpp"

namespace {

struct Case {
    const char* keys;
    const char* failure;  // part of the failure's message
};
constexpr Case untypable_cases[] = {
    {"<enterr>", "no key is named <enterr>"},
    {"<alt-zz>", "no key is named <alt-zz>"},
    {"<x>", "no key is named <x>"},                  // a character names a key only after a modifier
    {"<alt-\x01>", "no key is named <alt-\x01>"},    // a modifier on a character no key types
    {"<alt-a", "opens no named key"},
    {"\x01", "no key types the character '\\x1'"},
    {"\xC3\xA9", "no key types the character '\\xC3'"},  // UTF-8 is not a key
};

TEST(KeyScript, WhatNoKeyTypesFailsTheTestAndScriptsNothing) {
    for (const Case& c : untypable_cases) {
        SCOPED_TRACE(c.keys);
        pc::testing::ScriptedSource script;
        testing::TestPartResultArray failures;
        {
            testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            testing_support::script_keys(script, c.keys);
        }
        ASSERT_GE(failures.size(), 1);
        EXPECT_TRUE(failures.GetTestPartResult(0).failed());
        EXPECT_THAT(failures.GetTestPartResult(0).message(), testing::HasSubstr(c.failure));
        EXPECT_TRUE(script.empty()) << script.pending() << " events scripted";
    }
}

}  // namespace
