#include "runtime/qt/platform_check.h"

#include <QGuiApplication>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace valdoria::qt {

namespace {

constexpr int kTrialSeconds = 10;  // a platform that has not started by then (a display that never answers) fails

int messagePipe = -1;  // the child's end, where Qt's words go

void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}

// In the child: each of Qt's messages, one a line, up the pipe; Qt's fatal one ends the child at once, with no
// abort (and so no core file) and nothing of the parent's buffered output written twice.
void toPipe(QtMsgType type, const QMessageLogContext&, const QString& message) {
    QByteArray line = message.trimmed().toUtf8().replace('\n', ' ');
    writeAll(messagePipe, std::string_view(line.constData(), static_cast<size_t>(line.size())));
    writeAll(messagePipe, "\n");
    if (type == QtFatalMsg) ::_exit(1);
}

[[noreturn]] void tryPlatform(int pipeEnd) {
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    messagePipe = pipeEnd;
    qInstallMessageHandler(toPipe);
    static int argc = 1;
    static char name[] = "valdoria";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    ::_exit(0);
}

std::optional<std::string> trial() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty()) return std::nullopt;
    const std::string named = "Qt's platform \"" + platform.toStdString() + "\" (from QT_QPA_PLATFORM) cannot start";
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return named + ": no pipe to try it: " + std::strerror(errno);
    pid_t child = ::fork();
    if (child < 0) {
        int error = errno;
        ::close(ends[0]);
        ::close(ends[1]);
        return named + ": no process to try it: " + std::strerror(error);
    }
    if (child == 0) {
        ::close(ends[0]);
        tryPlatform(ends[1]);
    }
    ::close(ends[1]);

    std::string said;
    bool timedOut = false;
    for (;;) {
        pollfd in{ends[0], POLLIN, 0};
        int ready = ::poll(&in, 1, kTrialSeconds * 1000);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            timedOut = true;
            break;
        }
        char chunk[4096];
        ssize_t n = ready < 0 ? -1 : ::read(ends[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (said.size() < 65536) said.append(chunk, static_cast<size_t>(n));
    }
    ::close(ends[0]);
    if (timedOut) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) return named + ": it did not start within " + std::to_string(kTrialSeconds) + " s";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
    // Qt's first word on it is the cause ("could not connect to display"); its last one only says that it gave up.
    std::string cause = said.substr(0, said.find('\n'));
    if (cause.empty()) {
        cause = WIFSIGNALED(status) ? "the trial ended by signal " + std::to_string(WTERMSIG(status))
                                    : "the trial ended with status " + std::to_string(WEXITSTATUS(status));
    }
    return named + ": " + cause;
}

}  // namespace

std::optional<std::string> whyPlatformCannotStart() {
    static const std::optional<std::string> answer = trial();
    return answer;
}

}  // namespace valdoria::qt
