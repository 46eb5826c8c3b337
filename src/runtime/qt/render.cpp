#include "runtime/qt/render.h"

#include <QApplication>
#include <QPixmap>

#include "runtime/qt/form_window.h"

namespace valdoria::qt {

namespace {

// The headless console has no QApplication of its own: make one on the offscreen platform, kept for the run.
void ensureApplication() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "valdoria-render";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process on purpose: Qt cannot take an application down during the program's exit.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

}  // namespace

std::optional<std::string> renderFormToPng(rt::Form& form, const std::string& path) {
    ensureApplication();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return std::string("drawing needs a QApplication, and another kind of application is running");
    }
    FormWindow window(form, 1, {});
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.ensurePolished();
    QPixmap picture = window.grab();
    if (picture.isNull()) return "could not draw " + form.name();
    if (!picture.save(QString::fromStdString(path), "PNG")) return "could not write " + path;
    return std::nullopt;
}

}  // namespace valdoria::qt

#if defined(__SANITIZE_ADDRESS__)
// In a build with the address sanitizer: the system's font configuration library keeps caches it never frees
// once Qt has asked it for fonts; those are not the game's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
