// The game controller through SDL's virtual controller: button names, and the question, which the controller
// answers only with `a` once the question's first moments have passed, never with `b`.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/qt/desktop_host.h"
#include "runtime/qt/gamepads.h"
#include "runtime/qt/input_guard.h"
#include "runtime/runtime.h"

namespace valdoria::qt {
namespace {

TEST(PadButtonNames, SdlsOwnNamesAsItWritesThem) {
    const std::vector<std::pair<std::string, std::optional<PadButton>>> cases{
        {"a", PadButton::A},         {"start", PadButton::Start},      {"back", PadButton::Back},
        {"dpup", PadButton::DpUp},   {"dpright", PadButton::DpRight}, {"leftshoulder", PadButton::LeftShoulder},
        {"A", std::nullopt},         {"misc1", std::nullopt},          {"", std::nullopt},
        {"dpup ", std::nullopt},     {"paddle1", std::nullopt},
    };
    for (const auto& [name, button] : cases) EXPECT_EQ(padButtonNamed(name), button) << name;
}

// A question asked on the virtual clock, with the controller's presses at given moments of its own clock.
struct Press {
    int64_t atMs;  // on the question's clock, from its coming up
    PadButton button;
};

struct QuestionCase {
    const char* what;
    std::vector<Press> presses;
    std::optional<rt::MsgResult> answer;  // none: the presses leave it up
};

TEST(PadQuestion, OnlyAAnswersAndOnlyOnceTheQuestionTakesInput) {
    const int64_t open = kQuestionGuardMs;
    const std::vector<QuestionCase> cases{
        {"a at once is too soon", {{0, PadButton::A}, {open - 1, PadButton::A}}, std::nullopt},
        {"a once it takes input: its default, Yes", {{0, PadButton::A}, {open, PadButton::A}}, rt::MsgResult::Yes},
        {"b never answers", {{open, PadButton::B}, {open + 5000, PadButton::B}}, std::nullopt},
        {"right to No, then a", {{open, PadButton::DpRight}, {open, PadButton::A}}, rt::MsgResult::No},
        {"start and back do not answer", {{open, PadButton::Start}, {open, PadButton::Back}}, std::nullopt},
    };
    DesktopHost host{DesktopHost::Clock::Virtual};
    rt::Runtime runtime{host};
    host.attach(runtime);
    ASSERT_TRUE(host.gamepads().plugVirtual());
    int64_t now = 0;
    host.questionClock = [&now] { return now; };
    for (const QuestionCase& c : cases) {
        bool leftUp = false;
        host.onMessageBoxShown = [&](QMessageBox& box) {
            for (const Press& press : c.presses) {
                now = press.atMs;
                host.gamepads().setVirtualButton(press.button, true);
                host.gamepads().setVirtualButton(press.button, false);
            }
            leftUp = box.isVisible();
            if (leftUp) box.done(QMessageBox::Cancel);
        };
        now = 0;
        rt::MsgResult answer = rt::MsgResult::Ok;
        host.run([&] { answer = runtime.msgBox({.text = "Again?", .title = "Game Over", .buttons = rt::MsgButtons::YesNo}); });
        if (c.answer) {
            EXPECT_FALSE(leftUp) << c.what;
            EXPECT_EQ(answer, *c.answer) << c.what;
        } else {
            EXPECT_TRUE(leftUp) << c.what;
        }
    }
}

TEST(PadPlugging, TheVirtualControllerComesAndGoesAsAnyOther) {
    DesktopHost host{DesktopHost::Clock::Virtual};
    Gamepads& pads = host.gamepads();
    EXPECT_FALSE(pads.available());  // SDL is not loaded until a controller may be there
    ASSERT_TRUE(pads.start());
    ASSERT_TRUE(pads.available());
    int plugs = 0, unplugs = 0;
    pads.plugged = [&] { ++plugs; };
    pads.unplugged = [&] { ++unplugs; };
    const int before = pads.count();
    ASSERT_TRUE(pads.plugVirtual());
    EXPECT_EQ(pads.count(), before + 1);
    pads.unplugVirtual();
    EXPECT_EQ(pads.count(), before);
    EXPECT_FALSE(pads.virtualPlugged());
    ASSERT_TRUE(pads.plugVirtual());
    EXPECT_EQ((std::pair{plugs, unplugs}), (std::pair{2, 1}));
}

}  // namespace
}  // namespace valdoria::qt
