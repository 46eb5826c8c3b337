#include "soak.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "battle/item_catalogue.h"
#include "console.h"
#include "rules.h"
#include "runtime/controls.h"
#include "runtime/convert.h"
#include "runtime/form.h"

namespace valdoria::soak {

Figures& Figures::operator+=(const Figures& o) {
    virtualMs += o.virtualMs;
    games += o.games;
    battles += o.battles;
    victories += o.victories;
    defeats += o.defeats;
    lines += o.lines;
    events += o.events;
    longestTurnWaitMs = std::max(longestTurnWaitMs, o.longestTurnWaitMs);
    longestAttackedBattleMs = std::max(longestAttackedBattleMs, o.longestAttackedBattleMs);
    return *this;
}

namespace {

constexpr int64_t kTurnWithinMs = 10'000;           // a party member's turn comes within this of the last one
constexpr int64_t kAttackedBattleEndsMs = 600'000;  // a battle fought by attacking ends within this

// The player's own dice (splitmix64): the same seed, the same choices, on every machine.
class Dice {
public:
    explicit Dice(uint64_t seed) : s_(seed) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int64_t between(int64_t lo, int64_t hi) {
        return lo + static_cast<int64_t>(next() % static_cast<uint64_t>(hi - lo + 1));
    }
    bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }
    template <class T>
    T pick(const std::vector<T>& v) { return v[next() % v.size()]; }

private:
    uint64_t s_;
};

// The canonical text of a whole number, as the game writes it: "27", "-7", "0".
bool isWholeNumberText(const std::string& text) {
    return !text.empty() && rt::NumText(std::trunc(rt::ReadNum(text))) == text;
}

std::string nameOf(const rt::Control& c) { return c.form().name() + "." + c.fullName(); }

// Whether some part of the control lies within its window's size, cut by the frames that hold it: a player clicks
// only what the window shows (the battle window's hidden panels lie below the part its load leaves shown), and a
// click on what it does not show would play differently headless and through the widgets.
bool withinItsWindow(const rt::Control& c) {
    double left = c.box().left, top = c.box().top;
    double right = left + c.box().width, bottom = top + c.box().height;
    for (const rt::Control* holder = c.container(); holder; holder = holder->container()) {
        const rt::Box& b = holder->box();
        left = std::max(left + b.left, b.left);
        top = std::max(top + b.top, b.top);
        right = std::min(right + b.left, b.left + b.width);
        bottom = std::min(bottom + b.top, b.top + b.height);
    }
    rt::Form& form = c.form();
    return left < right && top < bottom && right > 0 && bottom > 0 && left < form.width() && top < form.height();
}

// One run of the program on a fresh console: from `seed` and `start` to its end, or to the end of the time given.
// Every action is a console line; the same lines, replayed by valdoria-console, play the same game.
class Run {
public:
    Run(uint32_t gameSeed, const std::string& header, const std::string& scriptPath, Dice& dice, Figures& figures,
        const PlayMode& mode)
        : console_(out_, mode.dataFolder, mode.console), dice_(dice), figures_(figures), path_(scriptPath) {
        desktop_ = mode.console.desktop;
        file_.open(path_, std::ios::trunc);
        for (rt::Form* f : game().rt.forms()) {  // every window's timers exist for the whole run, loaded or not
            for (rt::Timer* t : f->timers()) {
                if (t != &game().frmAttack.Timer1) battleClock_.push_back(t);
            }
        }
        numericCells_ = numericCells();
        for (rt::Form* f : game().rt.forms()) {
            windows_[f->name()] = f;
            for (rt::Control* c : f->controls()) controls_[nameOf(*c)] = c;
        }
        board_ = rules_.read();
        record(header);
        send("seed " + std::to_string(gameSeed));
        send("start");
    }

    // Plays until the program ends or the virtual clock reaches `untilMs`.
    std::optional<Violation> play(int64_t untilMs) {
        if (auto v = afterEvent()) return v;
        while (!ended() && now() < untilMs) {
            if (auto v = act(untilMs)) return v;
        }
        return std::nullopt;
    }

    int64_t now() { return game().rt.now(); }
    bool ended() { return game().rt.ended(); }

    // The script as it stands, closed by the comment naming the broken property and its failing `expect`.
    void writeViolation(const Violation& v) {
        file_.close();
        std::ofstream out(path_, std::ios::trunc);
        for (const auto& line : lines_) out << line << '\n';
        out << "# broken: " << v.message << '\n' << v.expectLine << '\n';
    }
    std::vector<std::string> script(const Violation& v) const {
        auto all = lines_;
        all.push_back(v.expectLine);
        return all;
    }

private:
    Game& game() { return console_.game(); }
    FrmMain& board() { return game().frmMain; }

    // --- Writing and running lines

    size_t record(const std::string& line) {
        lines_.push_back(line);
        file_ << line << '\n';
        file_.flush();  // a crash in the next line leaves the script that leads to it
        return lines_.size() - 1;
    }

    // Runs a line without recording it (the steps of a recorded `advance`, each a step of the battle clock to the
    // ticks `due` at its end).
    bool execute(const std::string& line, std::vector<std::string> due = {}) {
        event_ = SoakEvent{};
        event_.line = due.empty() && !line.starts_with("advance") ? line : "";
        event_.due = std::move(due);
        const bool reachable = gameLetsReach(line);
        int before = console_.failed();
        console_.runLine(static_cast<int>(lines_.size()), line);
        std::string said = out_.str();
        out_.str("");
        lastIgnored_ = said.starts_with("ignored");
        event_.ignored = lastIgnored_;
        event_.draws = console_.draws();
        event_.reseedsBefore = drawsBefore_.first;
        event_.valuesBefore = drawsBefore_.second;
        if (lastIgnored_ && reachable && !refusedForItsPlace(said)) {
            while (!said.empty() && said.back() == '\n') said.pop_back();
            refused_ = Violation{"the game lets the player reach what \"" + line + "\" aims at, but the line came back \"" +
                                     said + "\"",
                                 "expect " + line.substr(line.find(' ') + 1, line.find(' ', line.find(' ') + 1) - line.find(' ') - 1) +
                                     ".Visible true"};
        }
        if (console_.failed() != before) {
            while (!said.empty() && said.back() == '\n') said.pop_back();
            refused_ = Violation{"the console refused \"" + line + "\": " + said, "expect program.ended false"};
            return false;
        }
        return true;
    }

    // Whether the line is a click or pick of something that takes clicks and that the game says the player can
    // reach now.
    bool gameLetsReach(const std::string& line) {
        std::string name;
        if (line.starts_with("click ")) name = line.substr(6);
        else if (line.starts_with("pick ")) name = line.substr(5, line.rfind(' ') - 5);
        else return false;
        if (auto c = controls_.find(name); c != controls_.end()) {
            // A shape is drawn, never clicked: the click goes to what lies under it.
            return c->second->kind() != rt::ControlKind::Shape && c->second->userCanReach();
        }
        if (auto w = windows_.find(name); w != windows_.end()) return !w->second->whyUnreachable();
        return false;
    }

    // Clicks the widgets' layout keeps from their target, which the game's own rules do not see: a control under
    // another one, outside its window, or a window without free background.
    static bool refusedForItsPlace(const std::string& said) {
        for (const char* why : {"is covered by", "no part of it is inside", "has no free background"}) {
            if (said.find(why) != std::string::npos) return true;
        }
        return false;
    }

    void send(const std::string& line) {
        record(line);
        ++figures_.lines;
        execute(line);
    }

    // --- The player

    std::optional<Violation> act(int64_t untilMs) {
        keepAnswerQueued();
        if (!board().shown()) return titleAction(untilMs);
        if (game().frmBattleWin.shown() && dice_.chance(0.25)) {
            auto& w = game().frmBattleWin;
            if (dice_.chance(0.1)) send("close frmBattleWin");
            else if (dice_.chance(0.3)) send("click frmBattleWin");
            else send("click " + nameOf(*dice_.pick<rt::Control*>({&w.lblName, &w.lblexp, &w.lblgold, &w.lblitem})));
            return afterEvent();
        }
        if (attacking_ && !game().frmBattleWin.shown()) return attackerAction(untilMs);
        if (casting_ && !game().frmBattleWin.shown() && dice_.chance(0.8)) return casterAction(untilMs);
        if (auto revive = wakeplumeIndex(); revive >= 0 && dice_.chance(0.5)) {  // a player brings the ally back
            send("pick frmAttack.cmbitems " + std::to_string(revive));
            return afterEvent();
        }

        double r = static_cast<double>(dice_.next() >> 11) * 0x1.0p-53;
        if (r < 0.40) return wait(randomWait(), untilMs);
        r -= 0.40;
        if (r < 0.33) {
            if (!game().frmAttack.shown()) return wait(dice_.between(1, 600), untilMs);
            pickInCommandWindow();
        } else if ((r -= 0.33) < 0.14) {
            clickTarget();
        } else if ((r -= 0.14) < 0.08) {
            clickAnything();
        } else if ((r -= 0.08) < 0.03) {
            useMenu();
        } else {
            closeSomething();
        }
        return afterEvent();
    }

    // Mostly short waits, some long ones: a player who looks away.
    int64_t randomWait() {
        if (dice_.chance(0.70)) return dice_.between(1, 1500);
        if (dice_.chance(0.85)) return dice_.between(1500, 8000);
        return dice_.between(8000, 40000);
    }

    std::optional<Violation> titleAction(int64_t untilMs) {
        auto& t = game().frmBegin;
        if (game().frmInfo.shown()) {
            if (dice_.chance(0.4)) send("close frmInfo");
            else if (dice_.chance(0.3)) clickOn(game().frmInfo);
            else return wait(dice_.between(1, 3000), untilMs);
            return afterEvent();
        }
        double r = static_cast<double>(dice_.next() >> 11) * 0x1.0p-53;
        if (r < 0.30) send("click frmBegin.lblBattle");
        else if (r < 0.40) send("click frmBegin.lblInfo");
        else if (r < 0.55) clickOn(t);
        else if (r < 0.56) send("click frmBegin.lblEnd");
        else if (r < 0.565) send("close frmBegin");
        else return wait(dice_.between(1, 3000), untilMs);
        return afterEvent();
    }

    // A battle fought by attacking: aim at a standing monster and pick "Fight" at every turn.
    std::optional<Violation> attackerAction(int64_t untilMs) {
        auto& a = game().frmAttack;
        if (!a.shown()) return wait(dice_.between(60, 2000), untilMs);
        FrmMain& m = board();
        const std::array<std::pair<rt::OptionButton*, rt::Label*>, 4> slots{{
            {&m.optmon1, &m.lblmon1N}, {&m.optmon2, &m.lblmon2N}, {&m.optmon3, &m.lblmon3N}, {&m.optmon4, &m.lblmon4N}}};
        bool aimed = false;
        std::vector<rt::Label*> standing;
        for (auto [option, label] : slots) {
            if (!label->visible()) continue;
            standing.push_back(label);
            if (option->value()) aimed = true;
        }
        if (!aimed && !standing.empty()) {
            send("click " + nameOf(*dice_.pick(standing)));
        } else if (a.cmbUAttacks.userCanReach()) {
            send("pick frmAttack.cmbUAttacks 0");
        } else if (a.cmbAattacks.userCanReach()) {
            send("pick frmAttack.cmbAattacks 0");
        } else {
            return wait(dice_.between(60, 600), untilMs);
        }
        return afterEvent();
    }

    // A battle fought by spells: a spell at a standing monster at every turn; with too little MP left, mostly a
    // Mindsalt on the caster.
    std::optional<Violation> casterAction(int64_t untilMs) {
        auto& a = game().frmAttack;
        FrmMain& m = board();
        const bool user = a.cmbUMagic.userCanReach(), ally = a.cmbAmagic.userCanReach();
        if (!a.shown() || (!user && !ally)) return wait(dice_.between(60, 2000), untilMs);
        rt::ComboBox& magic = user ? a.cmbUMagic : a.cmbAmagic;
        const double mp = rt::ReadNum((user ? m.mbluserMP : m.mblallymp).caption());
        rt::OptionButton& self = user ? m.optzuser : m.optzally;
        const auto& bag = a.cmbitems.props().items;
        auto mindsalt = std::find(bag.begin(), bag.end(), "Mindsalt");
        std::vector<rt::Label*> standing;
        bool aimed = false;
        for (auto [option, label] : {std::pair{&m.optmon1, &m.lblmon1N}, std::pair{&m.optmon2, &m.lblmon2N},
                                     std::pair{&m.optmon3, &m.lblmon3N}, std::pair{&m.optmon4, &m.lblmon4N}}) {
            if (!label->visible()) continue;
            standing.push_back(label);
            aimed = aimed || option->value();
        }
        if (mp < (user ? 7 : 5) && mindsalt != bag.end() && a.cmbitems.userCanReach() && dice_.chance(0.7)) {
            if (!self.value()) send("click " + nameOf(user ? static_cast<rt::Control&>(m.lblUserName) : m.lblallyname));
            else send("pick frmAttack.cmbitems " + std::to_string(mindsalt - bag.begin()));
        } else if (!aimed && !standing.empty()) {
            send("click " + nameOf(*dice_.pick(standing)));
        } else {
            send("pick " + nameOf(magic) + " " + std::to_string(dice_.between(0, static_cast<int64_t>(magic.props().items.size()) - 1)));
        }
        return afterEvent();
    }

    // The bag's first Wakeplume while the ally lies fallen and the items can be picked; -1 otherwise.
    int wakeplumeIndex() {
        auto& a = game().frmAttack;
        if (!a.shown() || !a.cmbitems.userCanReach() || board().lblallylife.caption() != "0") return -1;
        const auto& bag = a.cmbitems.props().items;
        auto it = std::find(bag.begin(), bag.end(), "Wakeplume");
        return it == bag.end() ? -1 : static_cast<int>(it - bag.begin());
    }

    void pickInCommandWindow() {
        auto& a = game().frmAttack;
        std::vector<rt::ComboBox*> lists;
        for (rt::ComboBox* c : {&a.cmbUAttacks, &a.cmbUMagic, &a.cmbAattacks, &a.cmbAmagic, &a.cmbitems}) {
            if (c->userCanReach() && !c->props().items.empty()) lists.push_back(c);
        }
        if (lists.empty()) {
            clickOn(a);
            return;
        }
        rt::ComboBox* list = dice_.pick(lists);
        int64_t count = static_cast<int64_t>(list->props().items.size());
        send("pick " + nameOf(*list) + " " + std::to_string(dice_.between(0, count - 1)));
    }

    void clickTarget() {
        FrmMain& m = board();
        send("click " + nameOf(*dice_.pick<rt::Control*>(
                            {&m.lblmon1N, &m.lblmon2N, &m.lblmon3N, &m.lblmon4N, &m.lblUserName, &m.lblallyname})));
    }

    // Any control of any shown window, or its background. The lists are picked, not clicked; the menus and the
    // ways out have their own, rarer turns.
    void clickAnything() {
        std::vector<rt::Form*> shown;
        for (rt::Form* f : game().rt.forms()) {
            if (f->shown()) shown.push_back(f);
        }
        if (shown.empty()) return;
        clickOn(*dice_.pick(shown));
    }

    void clickOn(rt::Form& form) {
        std::vector<rt::Control*> targets;
        for (rt::Control* c : form.controls()) {
            switch (c->kind()) {
                case rt::ControlKind::Label:
                case rt::ControlKind::Image:
                case rt::ControlKind::Frame:
                case rt::ControlKind::OptionButton:
                    if (c != &game().frmBegin.lblEnd && withinItsWindow(*c)) targets.push_back(c);
                    break;
                default: break;
            }
        }
        if (targets.empty() || dice_.chance(0.1)) send("click " + form.name());
        else send("click " + nameOf(*dice_.pick(targets)));
    }

    void useMenu() {
        FrmMain& m = board();
        if (dice_.chance(0.002)) {
            send("click frmMain.mnuExit");
        } else if (dice_.chance(0.35)) {
            send("click frmMain.mnuNew");
        } else {
            send("click " + nameOf(*dice_.pick<rt::Control*>({&m.mnuOn, &m.mnuOff, &m.mnuOn, &m.mnuOff, &m.mnuFile,
                                                              &m.mnuSound, &m.mnuSave})));
        }
    }

    void closeSomething() {
        std::vector<std::string> names{"frmAttack", "frmBattleWin", "frmInfo", "frmBegin", "frmPic"};
        if (dice_.chance(0.01)) names = {"frmMain"};  // the window system's close of the battle window ends the game
        send("close " + dice_.pick(names));
    }

    // One answer always waits for the next defeat question: mostly Yes.
    void keepAnswerQueued() {
        if (answers_.size() > static_cast<size_t>(questionsSeen_)) return;
        bool yes = dice_.chance(0.92);
        answers_.push_back(yes);
        send(yes ? "answer yes" : "answer no");
    }

    // Lets `ms` of virtual time pass, recorded as one `advance` line but run in steps from one battle-clock tick to
    // the next (the command window's 1 ms name timer aside), with the invariants checked after each step.
    std::optional<Violation> wait(int64_t ms, int64_t untilMs) {
        ms = std::max<int64_t>(1, std::min(ms, untilMs - now()));
        size_t line = record("advance " + std::to_string(ms));
        ++figures_.lines;
        int64_t start = now();
        drawsBefore_ = {0, 0};
        int64_t end = start + ms;
        while (!ended() && now() < end) {
            int64_t to = std::max(now() + 1, std::min(end, nextTick()));
            std::vector<std::string> due;
            for (rt::Timer* t : battleClock_) {
                if (t->armed() && t->due() == to && &t->form() == &board()) due.push_back(t->name());
            }
            if (due.empty()) due.push_back("");  // a step that ends between ticks is still a step of the clock
            if (!execute("advance " + std::to_string(to - now()), std::move(due))) break;
            if (auto v = afterEvent()) {
                lines_[line] = "advance " + std::to_string(now() - start);
                drawsBefore_ = {0, 0};
                return v;
            }
            for (const rt::Draw& d : event_.draws) (d.reseed ? drawsBefore_.first : drawsBefore_.second) += 1;
        }
        drawsBefore_ = {0, 0};
        return refused();
    }

    int64_t nextTick() {
        int64_t next = INT64_MAX;
        for (rt::Timer* t : battleClock_) {
            if (t->armed()) next = std::min(next, t->due());
        }
        return next;
    }

    std::optional<Violation> refused() {
        auto v = std::move(refused_);
        refused_.reset();
        return v;
    }

    // --- The invariants, after every event

    void newBattle() {
        ++figures_.battles;
        battleStart_ = now();
        lastTurn_ = now();  // New Game and the other new encounters empty the party's gauges: the wait starts again
        battleOn_ = true;
        attacking_ = dice_.chance(0.3);
        casting_ = !attacking_ && dice_.chance(0.3);
    }

    std::optional<Violation> afterEvent() {
        ++figures_.events;
        if (auto v = refused()) return v;
        Game& g = game();
        const std::string& last = lines_.back();

        // The defeat question: at most one per defeat, each answered from the queue.
        int asked = g.rt.messageBoxCount();
        if (asked > questionsSeen_) {
            if (asked - questionsSeen_ > 1 || !defeatOwed_) {
                return Violation{"a second defeat question for one defeat",
                                 "expect msgbox.Count " + std::to_string(questionsSeen_ + (defeatOwed_ ? 1 : 0))};
            }
            bool yes = answers_[static_cast<size_t>(questionsSeen_)];
            event_.answeredYes = yes;
            questionsSeen_ = asked;
            defeatOwed_ = false;
            ++figures_.defeats;
            battleOn_ = false;
            answeredNo_ = !yes;
            if (yes && !g.rt.ended()) newBattle();
        }

        // The program ends only by Exit, Quit, No, or the title's close (and the window system's close of the
        // battle window, which the game takes as Exit).
        if (g.rt.ended()) {
            bool allowed = answeredNo_ || last == "click frmMain.mnuExit" || last == "click frmBegin.lblEnd" ||
                           last == "close frmBegin" || last == "close frmMain";
            if (!allowed) return Violation{"the program ended after \"" + last + "\"", "expect program.ended false"};
            return std::nullopt;
        }

        FrmMain& m = board();
        if (!m.loaded()) {  // the title: nothing of the battle to check, and reading would load it
            lastTurn_ = now();
            return std::nullopt;
        }
        bool winShown = g.frmBattleWin.shown();
        if (m.shown() && !mainShown_) newBattle();
        if (winWasShown_ && !winShown) newBattle();
        if (last == "click frmMain.mnuNew" && !lastIgnored_) newBattle();
        if (winShown && !winWasShown_) {
            ++figures_.victories;
            battleOn_ = false;
        }
        mainShown_ = m.shown();
        winWasShown_ = winShown;

        // Every numeric cell holds a decimal integer.
        for (rt::Label* cell : numericCells_) {
            const std::string& text = cell->caption();
            if (!isWholeNumberText(text)) {
                return Violation{nameOf(*cell) + " holds \"" + text + "\", not a whole number",
                                 "expect " + nameOf(*cell) + ".Caption " +
                                     rt::NumText(std::trunc(rt::ReadNum(text)))};
            }
        }
        auto num = [](rt::Label& l) { return rt::ReadNum(l.caption()); };
        // Life never above its maximum; magic from 0 to its maximum.
        for (auto [value, max] : {std::pair{&m.lbluserlife, &m.lblUMaxLife}, std::pair{&m.lblallylife, &m.lblAMaxlife}}) {
            if (num(*value) > num(*max)) {
                return Violation{nameOf(*value) + " is " + value->caption() + ", above its maximum " + max->caption(),
                                 "expect " + nameOf(*value) + ".Caption " + max->caption()};
            }
        }
        for (auto [value, max] : {std::pair{&m.mbluserMP, &m.mbluserMaxmp}, std::pair{&m.mblallymp, &m.mblallympMax}}) {
            if (num(*value) < 0 || num(*value) > num(*max)) {
                std::string bound = num(*value) < 0 ? "0" : max->caption();
                return Violation{nameOf(*value) + " is " + value->caption() + ", outside 0 to " + max->caption(),
                                 "expect " + nameOf(*value) + ".Caption " + bound};
            }
        }
        // A fallen monster is hidden and counted once.
        if (!winShown) {
            int standing = 0;
            for (rt::Image* image : {&m.imgmon1, &m.imgmon2, &m.imgmon3, &m.imgmon4}) standing += image->visible();
            if (num(m.lblalldead) != standing) {
                return Violation{"lblalldead is " + m.lblalldead.caption() + " with " + std::to_string(standing) +
                                     " monsters shown",
                                 "expect frmMain.lblalldead.Caption " + std::to_string(standing)};
            }
        }
        // The bag holds only known items.
        if (g.frmAttack.loaded()) {
            const auto& items = g.frmAttack.cmbitems.props().items;
            for (size_t i = 0; i < items.size(); ++i) {
                if (!findItem(items[i])) {
                    return Violation{"the bag holds \"" + items[i] + "\"",
                                     "expect frmAttack.cmbitems.List(" + std::to_string(i) + ") Mendrel"};
                }
            }
        }
        // The rules: every amount with its cause, the board's invariants, the clock's ticks.
        if (auto v = rules_.check(board_, event_)) return v;
        if (desktop_ && !event_.line.empty()) {
            if (auto v = checkWidgets()) return v;
        }

        // Liveness: while the user stands and neither the question nor the victory window is up, a turn comes.
        bool userStands = num(m.lbluserlife) > 0 && num(m.lblyourdead) > 0;
        if (userStands) defeatOwed_ = true;
        if (!m.shown() || winShown || !userStands || g.frmAttack.shown()) lastTurn_ = now();
        figures_.longestTurnWaitMs = std::max(figures_.longestTurnWaitMs, now() - lastTurn_);
        if (battleOn_ && attacking_) {
            figures_.longestAttackedBattleMs = std::max(figures_.longestAttackedBattleMs, now() - battleStart_);
        }
        if (now() - lastTurn_ > kTurnWithinMs) {
            return Violation{"no command window for " + std::to_string(now() - lastTurn_) +
                                 " ms while the user stands",
                             "expect frmAttack.Visible true"};
        }
        // A battle fought by attacking ends.
        if (battleOn_ && attacking_ && now() - battleStart_ > kAttackedBattleEndsMs) {
            return Violation{"a battle fought by attacking has gone on for " +
                                 std::to_string((now() - battleStart_) / 1000) + " s",
                             "expect frmBattleWin.Visible true"};
        }
        return std::nullopt;
    }

    // What the widgets show equals the game's values: every window's and image's being on the screen, and the text
    // of every label and list that the game shows.
    std::optional<Violation> checkWidgets() {
        for (rt::Form* f : game().rt.forms()) {
            if (f == &game().frmPic) continue;  // the picture store is never shown
            std::string onScreen = console_.shown(*f, nullptr).value_or("");
            if (onScreen != rt::boolText(f->shown())) {
                return Violation{f->name() + " is " + (f->shown() ? "shown" : "hidden") + " by the game but the screen says " +
                                     onScreen,
                                 "expect " + f->name() + ".Shown " + rt::boolText(f->shown())};
            }
            if (!f->shown()) continue;
            for (rt::Control* c : f->controls()) {
                // A control wholly outside its window's shown part (the battle window's hidden cells) has nothing on
                // the screen to compare.
                if (console_.insideWindow(*f, *c) == false) continue;
                if (c->kind() == rt::ControlKind::Image) {
                    std::string onWindow = console_.shown(*f, c).value_or("");
                    if (onWindow != rt::boolText(shownByGame(*c))) {
                        return Violation{nameOf(*c) + " is " + (shownByGame(*c) ? "shown" : "hidden") +
                                             " by the game but the screen says " + onWindow,
                                         "expect " + nameOf(*c) + ".Shown " + rt::boolText(shownByGame(*c))};
                    }
                    continue;
                }
                if (c->kind() != rt::ControlKind::Label && c->kind() != rt::ControlKind::ComboBox) continue;
                if (!shownByGame(*c)) continue;
                const std::string& value = c->kind() == rt::ControlKind::Label ? static_cast<rt::Label*>(c)->caption()
                                                                                : static_cast<rt::ComboBox*>(c)->text();
                std::string text = console_.shown(*f, c).value_or("");
                if (text != value) {
                    return Violation{nameOf(*c) + " shows \"" + text + "\" where the game holds \"" + value + "\"",
                                     "expect " + nameOf(*c) + ".Shown " + (value.empty() ? "\"\"" : value)};
                }
            }
        }
        return std::nullopt;
    }

    // Whether the game has a control on the screen: visible, inside visible containers.
    static bool shownByGame(const rt::Control& c) {
        for (const rt::Control* at = &c; at; at = at->container()) {
            if (!at->box().visible) return false;
        }
        return true;
    }

    std::vector<rt::Label*> numericCells() {
        FrmMain& m = board();
        return {&m.lblUserAttack, &m.lblUsercheck, &m.lblyourdead, &m.lblUexp, &m.lblgroupgold, &m.lblhp, &m.lblmp,
                &m.lblAllyAttack, &m.lblAllycheck, &m.lbldead, &m.lblAexp, &m.lblAllyhp, &m.lblallymp,
                &m.lblmonhp, &m.lblmon2hp, &m.lblmon3hp, &m.lblmon4hp, &m.lblmonmp, &m.lblmon2mp, &m.lblmon3mp,
                &m.lblmon4mp, &m.lblmonAttack1, &m.lblmonAttack2, &m.lblmonAttack3, &m.lblmonAttack4,
                &m.lblmon1AC, &m.lblmon2AC, &m.lblmon3AC, &m.lblmon4AC, &m.lblmonMC, &m.lblmonMC2, &m.lblmonMC3,
                &m.lblmonMC4, &m.lblmon1check, &m.lblmon2check, &m.lblmon3check, &m.lblmon4check,
                &m.lblalldead, &m.lbldmagecount, &m.lblexp, &m.lblgold, &m.lbluserlife, &m.lblUMaxLife,
                &m.lblallylife, &m.lblAMaxlife, &m.mbluserMP, &m.mbluserMaxmp, &m.mblallymp, &m.mblallympMax};
    }

    std::ostringstream out_;
    console::Console console_;
    Dice& dice_;
    Figures& figures_;
    std::string path_;
    std::ofstream file_;
    std::vector<std::string> lines_;
    std::optional<Violation> refused_;
    bool lastIgnored_ = false;
    bool desktop_ = false;
    std::map<std::string, rt::Control*> controls_;  // by the console's names: "frmMain.lblmon1N"
    std::map<std::string, rt::Form*> windows_;
    RuleBook rules_{console_.game()};
    BoardState board_;   // the board as the rules last read it
    SoakEvent event_;    // what happened since
    std::pair<long long, long long> drawsBefore_{0, 0};  // reseeds and values in the earlier steps of this line

    std::vector<rt::Timer*> battleClock_;  // every timer but the command window's 1 ms name timer
    std::vector<rt::Label*> numericCells_;
    std::deque<bool> answers_;  // every answer queued, Yes or No
    int questionsSeen_ = 0;
    bool defeatOwed_ = true;    // the user has stood since the last question
    bool answeredNo_ = false;
    bool mainShown_ = false;
    bool winWasShown_ = false;
    bool battleOn_ = false;
    bool attacking_ = false;
    bool casting_ = false;  // a battle fought mostly by spells, down to the last MP and a Mindsalt
    int64_t battleStart_ = 0;
    int64_t lastTurn_ = 0;
};

// Replays a script on a fresh console: it reproduces when only its last line fails.
bool replayFailsAtLastLine(const std::vector<std::string>& script, const PlayMode& mode) {
    std::ostringstream out;
    console::Console console(out, mode.dataFolder, mode.console);
    for (size_t i = 0; i < script.size(); ++i) {
        console.runLine(static_cast<int>(i + 1), script[i]);
        bool last = i + 1 == script.size();
        if ((console.failed() != 0) != last) return false;
    }
    return true;
}

uint32_t gameSeed(uint32_t seed, long long game) {
    Dice d((static_cast<uint64_t>(seed) << 32) ^ static_cast<uint64_t>(game));
    return static_cast<uint32_t>(d.next());
}

}  // namespace

SeedResult playSeed(uint32_t seed, double hours, const std::string& scriptPath, const PlayMode& mode) {
    SeedResult result;
    Dice dice(seed);
    const auto budget = static_cast<int64_t>(hours * 3'600'000.0);
    while (result.figures.virtualMs < budget) {
        long long index = result.figures.games++;
        uint32_t s = gameSeed(seed, index);
        std::string header = "# valdoria-soak" + std::string(mode.console.desktop ? " --desktop" : "") + " --seed " +
                             std::to_string(seed) + ": game " + std::to_string(index + 1);
        if (mode.console.desktop) header += "; replay with valdoria-console --desktop";
        Run run(s, header, scriptPath, dice, result.figures, mode);
        auto violation = run.play(budget - result.figures.virtualMs);
        result.figures.virtualMs += std::max<int64_t>(run.now(), 1);
        if (violation) {
            run.writeViolation(*violation);
            result.violation = violation;
            result.replayReproduces = replayFailsAtLastLine(run.script(*violation), mode);
            return result;
        }
    }
    std::error_code ec;
    std::filesystem::remove(scriptPath, ec);
    return result;
}

}  // namespace valdoria::soak
