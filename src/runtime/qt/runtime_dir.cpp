/*
 * Creates or reuses a per-user folder under the temp path and exports it as XDG_RUNTIME_DIR once
 * its checks pass.
 */
#include "runtime/qt/runtime_dir.h"

#include <QDir>
#include <QtGlobal>
#include <cerrno>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace valdoria::qt {

void provideRuntimeDir() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const uid_t uid = geteuid();
    const passwd* user = getpwuid(uid);
    std::string name = user && user->pw_name ? user->pw_name : std::to_string(uid);
    std::string dir = QDir::tempPath().toStdString() + "/runtime-" + name;
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return;
    struct stat st {};
    // A folder that already existed gets here too, so its type, owner and mode are checked; lstat
    // does not follow a symbolic link, which therefore fails S_ISDIR.
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid || (st.st_mode & 0777) != 0700) return;
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir));
}

}  // namespace valdoria::qt
