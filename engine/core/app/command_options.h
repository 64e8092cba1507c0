// The options the framework reads from a program's command line (ApplicationMain and the
// application's start), for the program's usage text and for the check of what it was given.
#pragma once

// One line per option, each begun with two blanks.
extern const char kApplicationOptionsUsage[];

// The first argument written as an option (begun with '-') that is none of the framework's; null
// when there is none. Words without a dash ("options=k=v&...", a tester's key) are no options.
const char* FirstUnknownOption(int argc, const char* const* argv);
