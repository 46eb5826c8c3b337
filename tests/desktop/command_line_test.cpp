// The game's command line: what each argument list asks for, and --scale against the screen.
#include <gtest/gtest.h>

#include <QSize>
#include <QStringList>
#include <algorithm>
#include <string>

#include "app/command_line.h"

using valdoria::app::CommandLine;
using valdoria::app::parseCommandLine;
using valdoria::app::scaleError;

namespace {

// One row of the argument table. The rows are aggregates filled by position, so a new field
// belongs at the end with a default, as lenient has, or every row must change.
struct ArgumentsCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    QStringList arguments;  // after the program's name
    CommandLine::Action action;
    // 0 can stand for none because no valid scale is below 1: the rows for 0 and 0.5 expect an
    // error.
    double scale;           // 0: none
    const char* inText;     // a piece of the help, version or error text
    bool lenient = false;   // read before QApplication has taken out Qt's own options
};

// Needs no state of its own; it only ties the table's rows to the test body.
class CommandLineTest : public ::testing::TestWithParam<ArgumentsCase> {};

// The rows without --scale count on VALDORIA_SCALE being unset, since the parser reads it too:
// with 2 in the environment, the row "none" would get scale 2 instead of 0.
TEST_P(CommandLineTest, ArgumentsGiveTheirAction) {
    const ArgumentsCase& c = GetParam();
    // The list starts with the program's path, as the arguments of a real start do. The help row
    // still expects plain "valdoria" in the usage line, so the path must not show through.
    const CommandLine line = parseCommandLine(QStringList{"/usr/bin/valdoria"} + c.arguments, c.lenient);
    const QString args = c.arguments.join(' ');
    EXPECT_EQ(line.action, c.action) << args.toStdString();
    // Comparing doubles exactly is sound here: the fractions in the table, 2.5 and 1.125, have
    // exact binary forms.
    EXPECT_EQ(line.scale.value_or(0), c.scale) << args.toStdString();
    EXPECT_TRUE(line.text.contains(c.inText)) << args.toStdString() << " gave: " << line.text.toStdString();
    // A text that is there must end its own last line, so that it can be written to a terminal as
    // it stands.
    if (!line.text.isEmpty()) {
        EXPECT_TRUE(line.text.endsWith('\n'));
    }
}

using A = CommandLine::Action;
// The scale rows fix the accepted form: plain digits, at least 1, with up to three decimals after
// a dot. So 1.125 passes, while 1.1255, "2.", "1e1" and " 3" are refused. One row checks the long
// error sentence; the others look only for the refused value in quotes. The same "-platform xcb"
// plays when lenient and is an unknown option when not.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(
        ArgumentsCase{"none", {}, A::Play, 0, ""},
        ArgumentsCase{"help", {"--help"}, A::Help, 0, "Usage: valdoria [options]"},
        ArgumentsCase{"h", {"-h"}, A::Help, 0, "--scale <N>"},
        ArgumentsCase{"version", {"--version"}, A::Version, 0, "valdoria 1."},
        ArgumentsCase{"v", {"-v"}, A::Version, 0, "valdoria "},
        ArgumentsCase{"scale3", {"--scale", "3"}, A::Play, 3, ""},
        ArgumentsCase{"scaleEquals2", {"--scale=2"}, A::Play, 2, ""},
        ArgumentsCase{"lastScaleWins", {"--scale", "1", "--scale", "4"}, A::Play, 4, ""},
        ArgumentsCase{"scale0", {"--scale", "0"}, A::Error, 0, "--scale takes a number from 1 up to the largest scale that fits the screen, such as 2 or 1.5, or auto, not '0'"},
        ArgumentsCase{"scaleX", {"--scale", "x"}, A::Error, 0, "not 'x'"},
        ArgumentsCase{"scaleNegative", {"--scale", "-2"}, A::Error, 0, "not '-2'"},
        ArgumentsCase{"scaleFraction", {"--scale", "2.5"}, A::Play, 2.5, ""},
        ArgumentsCase{"scaleThreeDecimals", {"--scale", "1.125"}, A::Play, 1.125, ""},
        ArgumentsCase{"scaleFourDecimals", {"--scale", "1.1255"}, A::Error, 0, "not '1.1255'"},
        ArgumentsCase{"scaleBelowOne", {"--scale", "0.5"}, A::Error, 0, "not '0.5'"},
        ArgumentsCase{"scaleComma", {"--scale", "1,5"}, A::Error, 0, "not '1,5'"},
        ArgumentsCase{"scaleBareDot", {"--scale", "2."}, A::Error, 0, "not '2.'"},
        ArgumentsCase{"scaleExponent", {"--scale", "1e1"}, A::Error, 0, "not '1e1'"},
        ArgumentsCase{"scaleBlank", {"--scale", " 3"}, A::Error, 0, "not ' 3'"},
        ArgumentsCase{"scaleHuge", {"--scale", "99999999999"}, A::Error, 0, "not '99999999999'"},
        ArgumentsCase{"scaleMissing", {"--scale"}, A::Error, 0, "Missing value after '--scale'"},
        ArgumentsCase{"unknownOption", {"--fullscren"}, A::Error, 0, "Try 'valdoria --help' for more information."},
        ArgumentsCase{"fullScreenAndWindowed", {"--fullscreen", "--windowed"}, A::Error, 0, "ask for opposite things"},
        ArgumentsCase{"positional", {"save.dat"}, A::Error, 0, "unexpected argument 'save.dat'"},
        ArgumentsCase{"helpBeforeBadScale", {"--scale", "x", "--help"}, A::Help, 0, "Usage:"},
        // Before QApplication: Qt's options pass, the game's own are still checked.
        ArgumentsCase{"qtOptionsPass", {"-platform", "xcb", "--scale", "2", "-style=Fusion"}, A::Play, 2, "", true},
        ArgumentsCase{"qtWordIsNotShortOptions", {"-reverse"}, A::Play, 0, "", true},
        ArgumentsCase{"badScaleAmongQtOptions", {"-platform", "xcb", "--scale", "x"}, A::Error, 0, "not 'x'", true},
        ArgumentsCase{"missingScaleAmongQtOptions", {"-reverse", "--scale"}, A::Error, 0, "Missing value after '--scale'", true},
        ArgumentsCase{"versionAmongQtOptions", {"-platform", "xcb", "-v"}, A::Version, 0, "valdoria ", true},
        ArgumentsCase{"qtOptionWithTwoDashes", {"--platform", "xcb"}, A::Play, 0, "", true},
        // An option that is neither the game's nor Qt's is an error before any window system is needed.
        ArgumentsCase{"unknownBeforeQApplication", {"--bogus"}, A::Error, 0, "Unknown option 'bogus'", true},
        ArgumentsCase{"unknownAmongQtOptions", {"-platform", "xcb", "-bogus"}, A::Error, 0, "Unknown option 'bogus'", true},
        ArgumentsCase{"qtOptionsLeftAfterQApplication", {"-platform", "xcb"}, A::Error, 0, "Unknown option 'platform'"}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the three states of the full screen choice; giving both options at once is an error and
// has its row in the table above.
TEST(FullScreenOption, FullScreenOrWindowedOrNeither) {
    const std::pair<QStringList, std::optional<bool>> cases[] = {
        {{}, std::nullopt}, {{"--fullscreen"}, true}, {{"--windowed"}, false}, {{"--scale", "2", "--fullscreen"}, true}};
    for (const auto& [arguments, fullScreen] : cases) {
        const CommandLine line = parseCommandLine(QStringList{"valdoria"} + arguments);
        EXPECT_EQ(line.action, CommandLine::Action::Play) << arguments.join(' ').toStdString();
        // Compares the optionals themselves, so that no choice stays distinct from --windowed;
        // falling back to false would make the two look alike.
        EXPECT_EQ(line.fullScreen, fullScreen) << arguments.join(' ').toStdString();
    }
}

struct ScreenCase {
    double scale;
    // Left as {}, this is Qt's invalid size, -1 x -1: a screen whose size is not known.
    QSize available;
    bool fits;
};

class ScaleOnScreenTest : public ::testing::TestWithParam<ScreenCase> {};

// The battle window is 477 x 518 pixels at scale 1: a scale fits while the battle window does.
TEST_P(ScaleOnScreenTest, AScaleFitsWhileTheBattleWindowDoes) {
    const ScreenCase& c = GetParam();
    // An empty text means that the scale fits.
    const QString error = scaleError(c.scale, c.available);
    EXPECT_EQ(error.isEmpty(), c.fits) << c.scale << " on " << c.available.width() << "x" << c.available.height();
}

// At scale 2 the window needs 954 x 1036, so a height of 1036 passes and 1035 fails. At 1.5 it
// needs 715.5 x 777, so a width of 716 passes and 715 fails. Scale 1 is accepted even on 320 x
// 200, where the window does not fit, but 1.25 is refused there.
INSTANTIATE_TEST_SUITE_P(Screens, ScaleOnScreenTest,
                         ::testing::Values(ScreenCase{1, {1280, 1024}, true}, ScreenCase{2, {1280, 1036}, true},
                                           ScreenCase{2, {1280, 1035}, false}, ScreenCase{3, {2560, 1600}, true},
                                           ScreenCase{4, {2560, 1600}, false}, ScreenCase{1, {320, 200}, true},
                                           ScreenCase{1, {}, true}, ScreenCase{1.5, {1280, 800}, true},
                                           ScreenCase{1.55, {1280, 800}, false}, ScreenCase{1.5, {716, 777}, true},
                                           ScreenCase{1.5, {715, 777}, false}, ScreenCase{1.5, {716, 776}, false}, ScreenCase{1.25, {320, 200}, false}),
                         [](const auto& info) {
                             // Hundredths keep the names apart: 1 and 1.25 on 320 x 200 become
                             // scale100 and scale125, where whole numbers would give scale1 twice.
                             // The sizes are held at 0 or more because a test name cannot contain
                             // the minus sign of an invalid size.
                             return "scale" + std::to_string(static_cast<int>(info.param.scale * 100)) + "_" +
                                    std::to_string(std::max(0, info.param.available.width())) + "x" +
                                    std::to_string(std::max(0, info.param.available.height()));
                         });

// The tighter side decides: 1920 / 477 is about 4.02 but 1080 / 518 about 2.08, so the message
// offers 2.
TEST(ScaleOnScreen, TheMessageNamesTheScreenAndTheLargestScale) {
    EXPECT_EQ(scaleError(3, {1920, 1080}).toStdString(),
              "valdoria: --scale 3 does not fit this screen (1920 x 1080 pixels free): the largest scale that fits is 2\n");
    // The third argument names where the scale came from and changes the form from "--scale 3" to
    // "VALDORIA_SCALE=16". Here 1024 / 518 is about 1.98, and the message gives 1.
    EXPECT_EQ(scaleError(16, {1280, 1024}, "VALDORIA_SCALE").toStdString(),
              "valdoria: VALDORIA_SCALE=16 does not fit this screen (1280 x 1024 pixels free): the largest scale that "
              "fits is 1\n");
}

// VALDORIA_SCALE is read by the same rule as --scale, which wins over it.
struct EnvironmentCase {
    const char* name;
    const char* value;      // VALDORIA_SCALE; null: unset
    QStringList arguments;  // after the program's name
    CommandLine::Action action;
    double scale;           // 0: none
    // The source the scale must be credited to; compared only in rows that expect a scale.
    const char* setting;
    const char* inText;
};

class ScaleFromEnvironmentTest : public ::testing::TestWithParam<EnvironmentCase> {
protected:
    // Runs after each row, even a failed one, so that no value reaches later tests in the same
    // process that also parse a command line.
    void TearDown() override { qunsetenv("VALDORIA_SCALE"); }
};

TEST_P(ScaleFromEnvironmentTest, IsReadLikeTheOption) {
    const EnvironmentCase& c = GetParam();
    // A null value has to remove the variable, not just skip setting it, or one inherited from the
    // shell would be read.
    if (c.value) {
        qputenv("VALDORIA_SCALE", c.value);
    } else {
        qunsetenv("VALDORIA_SCALE");
    }
    // The variable must count the same in both readings, before and after QApplication has taken
    // its options out; the flag is printed to tell which one failed.
    for (bool lenient : {true, false}) {
        const CommandLine line = parseCommandLine(QStringList{"valdoria"} + c.arguments, lenient);
        EXPECT_EQ(line.action, c.action) << lenient;
        EXPECT_EQ(line.scale.value_or(0), c.scale) << lenient;
        if (c.scale) {
            EXPECT_EQ(line.scaleSetting.toStdString(), c.setting);
        }
        EXPECT_TRUE(line.text.contains(c.inText)) << line.text.toStdString();
    }
}

// A bad value matters only when it would be used: "x" is passed over once --scale 1 or --help is
// given. The message for 0 leaves out the "auto" that the option's own message offers.
INSTANTIATE_TEST_SUITE_P(
    Values, ScaleFromEnvironmentTest,
    ::testing::Values(
        EnvironmentCase{"unset", nullptr, {}, A::Play, 0, "", ""},
        EnvironmentCase{"empty", "", {}, A::Play, 0, "", ""},
        EnvironmentCase{"two", "2", {}, A::Play, 2, "VALDORIA_SCALE", ""},
        EnvironmentCase{"optionWins", "3", {"--scale", "1"}, A::Play, 1, "--scale", ""},
        EnvironmentCase{"optionWinsOverBadValue", "x", {"--scale", "1"}, A::Play, 1, "--scale", ""},
        EnvironmentCase{"zero", "0", {}, A::Error, 0, "",
                        "valdoria: VALDORIA_SCALE takes a number from 1 up to the largest scale that fits the "
                        "screen, such as 2 or 1.5, not '0'\nTry 'valdoria --help' for more information.\n"},
        EnvironmentCase{"fraction", "1.5", {}, A::Play, 1.5, "VALDORIA_SCALE", ""},
        EnvironmentCase{"badFraction", "1.5x", {}, A::Error, 0, "", "not '1.5x'"},
        EnvironmentCase{"huge", "99999", {}, A::Error, 0, "", "not '99999'"},
        EnvironmentCase{"helpFirst", "x", {"--help"}, A::Help, 0, "", "Usage:"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
