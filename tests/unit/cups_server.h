#pragma once

// The private CUPS server of tests/e2e/cups_fixture.sh for one test suite:
// started once before its tests, its KEY=value lines kept, stopped after
// them. CUPS_SERVER is set before the first printer is made, so that Qt's
// print support and the CUPS client library ask this server alone.

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

class CupsServer {
public:
    // Empty when it runs; otherwise why it does not (skipped is true when
    // no CUPS server can run here at all).
    QString Start()
    {
        folder_ = std::make_unique<QTemporaryDir>();
        QProcess script;
        script.start(QStringLiteral("bash"), {Script(), QStringLiteral("start"), folder_->path()});
        if (!script.waitForFinished(120000))
            return QStringLiteral("the CUPS fixture did not finish");
        const QString errors = QString::fromLocal8Bit(script.readAllStandardError()).trimmed();
        skipped = script.exitCode() == 77;
        if (script.exitCode() != 0)
            return errors.isEmpty() ? QStringLiteral("the CUPS fixture failed") : errors;
        for (const QString& line : QString::fromLocal8Bit(script.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (line.contains(QLatin1Char('=')))
                values_.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        qputenv("CUPS_SERVER", Value("CUPS_SERVER").toLocal8Bit());
        return {};
    }

    void Stop()
    {
        if (folder_)
            QProcess::execute(QStringLiteral("bash"), {Script(), QStringLiteral("stop"), folder_->path()});
        folder_.reset();
    }

    [[nodiscard]] QString Value(const char* key) const { return values_.value(QLatin1String(key)); }

    // The server's process, to freeze (SIGSTOP) or stop it, or (with
    // "colord.pid") its colord's; 0 when it does not run.
    [[nodiscard]] qint64 ServerPid(const char* pidFile = "cupsd.pid") const
    {
        if (!folder_)
            return 0;
        QFile file(folder_->path() + QLatin1Char('/') + QLatin1String(pidFile));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
    }

    bool skipped = false;

private:
    static QString Script()
    {
        const QByteArray data = qgetenv("ZOLLETA_TEST_DATA");
        if (!data.isEmpty())
            return QDir::cleanPath(QString::fromLocal8Bit(data) + QStringLiteral("/../e2e/cups_fixture.sh"));
        return QStringLiteral(QT_TESTCASE_SOURCEDIR "/e2e/cups_fixture.sh");
    }

    std::unique_ptr<QTemporaryDir> folder_;
    QHash<QString, QString> values_;
};

// Runs a command of the CUPS client (lp, cupsdisable, ...) against the
// server CUPS_SERVER names; true when it succeeded.
inline bool RunCups(const QString& program, const QStringList& arguments)
{
    // Administration commands live in sbin, which PATH may lack.
    QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    QProcess process;
    process.start(path, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}
