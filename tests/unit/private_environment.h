// Gives a test its own settings folder, runtime folder and temporary folder,
// so that a main window built in a test never touches the user's files.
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
