// Gives a test its own settings, state, cache, runtime and temporary
// folders, so that a main window built in a test never touches the user's
// files (nor finds a page another test left for recovery).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <utility>
#include <vector>

class PrivateEnvironment {
public:
    PrivateEnvironment()
    {
        Set("XDG_CONFIG_HOME", Config());
        Set("XDG_STATE_HOME", State());
        Set("XDG_CACHE_HOME", Cache());
        Set("XDG_RUNTIME_DIR", root_.filePath(QStringLiteral("runtime")));
        Set("TEMP", Temp());
        qunsetenv("TMP");
    }
    ~PrivateEnvironment()
    {
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }

    QString Config() const { return root_.filePath(QStringLiteral("config")); }
    QString Temp() const { return root_.filePath(QStringLiteral("temp")); }
    QString State() const { return root_.filePath(QStringLiteral("state")); }
    QString Cache() const { return root_.filePath(QStringLiteral("cache")); }
    QString SettingsFile() const { return Config() + QStringLiteral("/Orvane.ini"); }

private:
    void Set(const char* name, const QString& folder)
    {
        QDir().mkpath(folder);
        saved_.emplace_back(QByteArray(name), qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        qputenv(name, folder.toUtf8());
    }

    QTemporaryDir root_;
    std::vector<std::pair<QByteArray, QByteArray>> saved_;
};
