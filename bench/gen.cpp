// velmora_gen <folder> <documents> [seed]: a new database of a sample office, for trying the
// program and the benchmarks on realistic amounts of data.
#include "benchdb.h"

#include "data/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts as one argument, so 3 or 4 means folder, count and an optional seed;
    // `ok` then carries each parse result.
    bool ok = args.size() == 3 || args.size() == 4;
    const int documents = ok ? args[2].toInt(&ok) : 0;
    unsigned seed = 1;
    // Without a fourth argument the seed stays 1.
    if (ok && args.size() == 4) seed = args[3].toUInt(&ok);
    // A count of zero is accepted; only unparsable or negative counts give the usage message and
    // exit code 2.
    if (!ok || documents < 0) {
        std::fprintf(stderr, "usage: velmora_gen <folder> <documents> [seed]\n");
        return 2;
    }
    const QString folder = args[1];
    try {
        QElapsedTimer timer;
        timer.start();
        bench::generate(folder, documents, seed);
        // The reported size is the database file's alone; for example 5242880 bytes prints 5.0 MB.
        const QFileInfo file(QDir(folder).filePath(QString::fromLatin1(data::Database::kFileName)));
        std::printf("%d documents in %.1f s, %s: %.1f MB\n", documents, double(timer.elapsed()) / 1000.0,
                    qPrintable(file.absoluteFilePath()), double(file.size()) / (1024.0 * 1024.0));
    } catch (const std::exception& e) {
        // Exit code 1 tells a failed generation apart from bad arguments.
        std::fprintf(stderr, "velmora_gen: %s\n", e.what());
        return 1;
    }
    return 0;
}
