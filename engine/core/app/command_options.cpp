/*
 * Checks a program's arguments against the options the framework reads and supplies their usage
 * text. Find matches an argument against kKnownOptions, by prefix for the "-x=value" form and
 * exactly for the others; FirstUnknownOption walks every argument after the program name, skipping
 * the word that follows an option that takes one.
 */
#include "engine/core/app/command_options.h"

#include <cstring>

namespace {

struct KnownOption {
    const char* spelling;
    enum Form { kWord, kWithValue, kWithNextWord } form;  // "--x", "-x=value", "--x value"
};

constexpr KnownOption kKnownOptions[] = {
    {"-wd=", KnownOption::kWithValue},     {"-url=", KnownOption::kWithValue},
    {"-wnd=", KnownOption::kWithValue},    {"-host=", KnownOption::kWithValue},
    {"--cheat", KnownOption::kWithNextWord}, {"--stringtest", KnownOption::kWord},
    {"--axtest", KnownOption::kWord},
    {"--multiple", KnownOption::kWord},  // from older launchers: one game per data folder all the same
};

const KnownOption* Find(const char* argument) {
    for (const KnownOption& option : kKnownOptions) {
        bool withValue = option.form == KnownOption::kWithValue;
        // "-wd=/games" matches "-wd=" by its prefix; "--cheatX" matches no option.
        if (withValue ? std::strncmp(argument, option.spelling, std::strlen(option.spelling)) == 0
                      : std::strcmp(argument, option.spelling) == 0)
            return &option;
    }
    return nullptr;
}

}  // namespace

const char kApplicationOptionsUsage[] =
    "  -wd=FOLDER         the game folder, whose \"assets\" folder the game plays from\n"
    "  -url=ADDRESS       the address downloads come from\n"
    "  options=K=V&K=V    settings for this run\n"
    "  --stringtest       every text shows as x's, to check the layouts\n"
    "  --cheat CODE       a tester's code for this computer\n";

const char* FirstUnknownOption(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        // Words without a leading dash are settings or codes, not options.
        if (argv[i][0] != '-') continue;
        const KnownOption* option = Find(argv[i]);
        if (!option) return argv[i];
        // "--cheat -abc" takes "-abc" as the code, so it is not checked; a "--cheat" at the end
        // steps past argc and the loop ends.
        if (option->form == KnownOption::kWithNextWord) ++i;
    }
    return nullptr;
}
