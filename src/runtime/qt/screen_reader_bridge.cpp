#include "runtime/qt/screen_reader_bridge.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <array>
#include <string>
#include <unordered_map>
#include <utility>

#include "runtime/form.h"
#include "runtime/qt/accessible_controls.h"
#include "runtime/qt/desktop_host.h"
#include "runtime/qt/form_window.h"
#include "runtime/runtime.h"

namespace valdoria::qt {

namespace {

void send(QAccessibleEvent&& event) { QAccessible::updateAccessibility(&event); }

// The game's news: one notification the reader speaks each time it shows, named with what it says.
class NewsAccessible : public QAccessibleObject {
public:
    explicit NewsAccessible(QObject* object) : QAccessibleObject(object) {}
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? said : QString(); }
    QString said;
};

// What a reader was last told of each drawn control that reads, to tell it what changed after each sync.
class Announcer : public QObject {
public:
    Announcer(DesktopHost& host, rt::Runtime& runtime, std::unique_ptr<rt::ScreenReaderView> view)
        : QObject(&host), host_(host), runtime_(runtime), view_(std::move(view)) {
        newsTimer_.setSingleShot(true);
        newsTimer_.setInterval(250);
        connect(&newsTimer_, &QTimer::timeout, this, [this] { say(std::exchange(pending_, QString())); });
    }
    ~Announcer() override;

    rt::ScreenReaderView& view() { return *view_; }
    void afterSync();
    void say(const QString& text);

private:
    struct Told {
        std::string name;
        bool present = false;
        bool selected = false;
    };
    void compare(FormWindow& window);

    DesktopHost& host_;
    rt::Runtime& runtime_;
    std::unique_ptr<rt::ScreenReaderView> view_;
    std::unordered_map<const rt::Control*, Told> told_;
    std::unordered_map<const rt::Form*, std::string> paneNames_;
    QString pending_;  // news not said yet
    QTimer newsTimer_;
    // A few notifications taken in turn: a reader that is still busy drops an older event of the object that sent
    // a newer one, so two pieces of news in a row come from two objects.
    std::array<QObject, 4> newsObjects_;
    std::array<NewsAccessible*, 4> news_{};
    size_t nextNews_ = 0;
};

Announcer* theAnnouncer = nullptr;

Announcer::~Announcer() {
    installAccessibleControls(nullptr);
    if (theAnnouncer == this) theAnnouncer = nullptr;
}

void Announcer::afterSync() {
    if (!QAccessible::isActive()) return;
    for (rt::Form* form : runtime_.forms()) {
        FormWindow* window = host_.windowOf(*form);
        if (window && window->isVisible()) compare(*window);
    }
    // What the syncs of a quarter of a second brought, in one announcement, sentence after sentence. Said a little
    // later, not at once: a window that opens sends a burst of Qt's own events, and a reader that finds its queue
    // flooded drops some of them; news sent into the burst would be lost with them.
    for (const std::string& line : view_->news()) {
        if (line.empty()) continue;
        if (!pending_.isEmpty()) {
            pending_ += QString::fromLatin1(QByteArrayView("!.?").contains(pending_.back().toLatin1()) ? " " : ". ");
        }
        pending_ += QString::fromStdString(line);
    }
    if (!pending_.isEmpty() && !newsTimer_.isActive()) newsTimer_.start();
}

// A control's reading changed: its name (a caption it shows), whether it reads at all (a damage number while it
// shows), whether it is the one chosen (the target).
void Announcer::compare(FormWindow& window) {
    for (rt::Control* control : window.form().controls()) {
        QWidget* widget = drawnByHand(control->kind()) ? window.widgetOf(*control) : nullptr;
        if (!widget) continue;
        std::optional<rt::ReadOut> out = view_->readOut(*control);
        Told now{out ? out->name : std::string(), out.has_value() && !widget->isHidden(), out && out->selected};
        auto [entry, added] = told_.try_emplace(control, now);
        if (added) continue;
        Told before = std::exchange(entry->second, now);
        if (now.present != before.present) {
            send(QAccessibleEvent(widget, now.present ? QAccessible::ObjectShow : QAccessible::ObjectHide));
        } else if (now.present && now.name != before.name) {
            send(QAccessibleEvent(widget, QAccessible::NameChanged));
        }
        if (now.selected != before.selected) {
            QAccessible::State changed;
            changed.selected = true;
            send(QAccessibleStateChangeEvent(widget, changed));
        }
    }
    std::string pane = view_->paneName(window.form());
    auto [entry, added] = paneNames_.try_emplace(&window.form(), pane);
    if (!added && std::exchange(entry->second, pane) != pane) send(QAccessibleEvent(window.inside(), QAccessible::NameChanged));
}

void Announcer::say(const QString& text) {
    if (!QAccessible::isActive() || text.isEmpty()) return;
    size_t at = std::exchange(nextNews_, (nextNews_ + 1) % news_.size());
    NewsAccessible*& news = news_[at];
    if (!news) {
        news = new NewsAccessible(&newsObjects_[at]);
        QAccessible::registerAccessibleInterface(news);  // kept by Qt until the object goes
    }
    news->said = text;
    send(QAccessibleEvent(news, QAccessible::NameChanged));
    send(QAccessibleEvent(news, QAccessible::ObjectShow));
}

}  // namespace

void installScreenReader(DesktopHost& host, rt::Runtime& runtime, std::unique_ptr<rt::ScreenReaderView> view) {
    delete theAnnouncer;
    theAnnouncer = new Announcer(host, runtime, std::move(view));  // goes with the host
    installAccessibleControls(&theAnnouncer->view());
    host.afterSync = [] { theAnnouncer->afterSync(); };
    host.keyboard().readParty = announcePartyState;
}

void announce(const QString& text) {
    if (theAnnouncer) theAnnouncer->say(text);
}

void announcePartyState() {
    if (theAnnouncer && QAccessible::isActive()) theAnnouncer->say(QString::fromStdString(theAnnouncer->view().partyState()));
}

void screenReaderFocusMoved(QWidget* widget) {
    if (widget && QAccessible::isActive()) send(QAccessibleEvent(widget, QAccessible::Focus));
}

}  // namespace valdoria::qt
