#pragma once
#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

// The programs that read what the app writes, run for real: the PDF tools of
// poppler and qpdf, zbarimg, gpsbabel, Python's fastkml. scripts/bootstrap
// installs them.
namespace Readers {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Searched on PATH, or where the build found it (`found`).
inline QString program(const QString &name, const QString &found = {})
{
    if (!found.isEmpty() && QFileInfo(found).isExecutable())
        return found;
    return QStandardPaths::findExecutable(name);
}

inline Run run(const QString &name, const QStringList &arguments, const QString &found = {})
{
    Run result;
    const QString path = program(name, found);
    if (path.isEmpty()) {
        result.err = name.toUtf8() + " is not installed (scripts/bootstrap installs it)";
        return result;
    }
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        result.err = name.toUtf8() + " did not finish";
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

}
