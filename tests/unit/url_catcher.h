// Receives what a control hands to the desktop to open, in place of the
// desktop. A test that includes this also includes "moc_url_catcher.cpp".
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};
