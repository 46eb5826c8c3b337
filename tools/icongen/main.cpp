// valdoria-icongen SOURCE.png OUTDIR SIZE...: writes OUTDIR/SIZExSIZE/apps/valdoria.png for each SIZE, the
// source picture scaled with nearest-neighbour sampling so that its pixel art keeps hard edges.
#include <QDir>
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: valdoria-icongen SOURCE.png OUTDIR SIZE...\n");
        return 2;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]));
    if (source.isNull()) {
        std::fprintf(stderr, "valdoria-icongen: cannot read %s\n", argv[1]);
        return 1;
    }
    const QImage picture = source.convertToFormat(QImage::Format_ARGB32);
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 1) {
            std::fprintf(stderr, "valdoria-icongen: bad size %s\n", argv[i]);
            return 2;
        }
        const QString folder = QString("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        const QString file = folder + "/valdoria.png";
        if (!QDir().mkpath(folder) ||
            !picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(file, "PNG")) {
            std::fprintf(stderr, "valdoria-icongen: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
