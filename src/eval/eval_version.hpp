// The program's version: the project's, written into eval_version.cpp by the build.
#pragma once

namespace eval {

extern const char version_text[];

}  // namespace eval
