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
    const std::vector<std::pair<std::string, std::optional<rt::Button>>> cases{
        {"a", rt::Button::A},         {"start", rt::Button::Start},      {"back", rt::Button::Back},
        {"dpup", rt::Button::DpUp},   {"dpright", rt::Button::DpRight}, {"leftshoulder", rt::Button::LeftShoulder},
        {"A", std::nullopt},         {"misc1", std::nullopt},          {"", std::nullopt},
        {"dpup ", std::nullopt},     {"paddle1", std::nullopt},
    };
    for (const auto& [name, button] : cases) EXPECT_EQ(padButtonNamed(name), button) << name;
}

// A question asked on the virtual clock, with the controller's presses at given moments of its own clock.
struct Press {
    int64_t atMs;  // on the question's clock, from its coming up
    rt::Button button;
};

struct QuestionCase {
    const char* what;
    std::vector<Press> presses;
    std::optional<rt::MsgResult> answer;  // none: the presses leave it up
};

TEST(PadQuestion, OnlyAAnswersAndOnlyOnceTheQuestionTakesInput) {
    const int64_t open = kQuestionGuardMs;
    const std::vector<QuestionCase> cases{
        {"a at once is too soon", {{0, rt::Button::A}, {open - 1, rt::Button::A}}, std::nullopt},
        {"a once it takes input: its default, Yes", {{0, rt::Button::A}, {open, rt::Button::A}}, rt::MsgResult::Yes},
        {"b never answers", {{open, rt::Button::B}, {open + 5000, rt::Button::B}}, std::nullopt},
        {"right to No, then a", {{open, rt::Button::DpRight}, {open, rt::Button::A}}, rt::MsgResult::No},
        {"start and back do not answer", {{open, rt::Button::Start}, {open, rt::Button::Back}}, std::nullopt},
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
