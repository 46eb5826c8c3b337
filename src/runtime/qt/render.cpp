#include "runtime/qt/render.h"

#include <QApplication>
#include <QBuffer>
#include <QPixmap>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/qt/form_window.h"
#include "runtime/qt/platform_check.h"
#include "runtime/qt/runtime_dir.h"
#include "runtime/qt/scale_settings.h"

namespace valdoria::qt {

void ensureApplication() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    provideRuntimeDir();
    // Drawn as the game shows its windows: at the game's own scale, whatever Qt's scale and font settings say.
    takeOverScaleSettings();
    static int argc = 1;
    static char name[] = "valdoria-console";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process on purpose: Qt cannot take an application down during the program's exit.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

namespace {

// Written with the C library rather than through Qt, so that a failure says why.
std::optional<std::string> writePng(const QPixmap& picture, const std::string& path) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) return "could not encode the picture for " + path;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return "could not write " + path + ": " + std::strerror(errno);
    bool written = std::fwrite(png.constData(), 1, static_cast<std::size_t>(png.size()), file) ==
                   static_cast<std::size_t>(png.size());
    int writeError = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (!written) return "could not write " + path + ": " + std::strerror(writeError);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> renderFormToPng(rt::Form& form, const std::string& path) {
    if (!QCoreApplication::instance()) {
        if (auto why = whyPlatformCannotStart()) return "cannot draw " + form.name() + ": " + *why;
    }
    ensureApplication();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return std::string("drawing needs a QApplication, and another kind of application is running");
    }
    FormWindow window(form, 1, {});
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.ensurePolished();
    QPixmap picture = window.grab();
    if (picture.isNull()) return "could not draw " + form.name();
    return writePng(picture, path);
}

}  // namespace valdoria::qt
