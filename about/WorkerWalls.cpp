/*
 * Turns the graphics library's report, items of the form name=value parted by blanks, into the
 * sentence the about box shows. The items are first read into three numbers and the sentence is
 * built from those, so the walls come out in one fixed order whatever the order of the report.
 */
#include "about/WorkerWalls.h"

#include <QStringList>

QString WorkerWallsText(const QString& told)
{
    if (told.isEmpty())
        return QStringLiteral("The picture reader could not be asked which walls it reads pictures behind.");
    int namespaces = 0;
    int calls = 0;
    int landlock = 0;
    for (const QString& item : told.split(' ', Qt::SkipEmptyParts)) {
        const QString name = item.section('=', 0, 0);
        // An item without "=" or with a value that is no number gives 0, which counts as a wall
        // that does not hold.
        const int value = item.section('=', 1).toInt();
        if (name == QLatin1String("namespaces"))
            namespaces = value;
        else if (name == QLatin1String("calls"))
            calls = value;
        else if (name == QLatin1String("landlock"))
            landlock = value;
    }
    QStringList walls;
    if (namespaces)
        walls << QStringLiteral("namespaces of their own that show the reader only the picture");
    if (calls)
        walls << QStringLiteral("a filter of the system calls it may make");
    if (landlock > 0)
        walls << QStringLiteral("Landlock %1 file rules").arg(landlock);
    QString text = walls.isEmpty() ? QStringLiteral("Pictures are read without walls.")
                                   : QStringLiteral("Pictures are read behind %1.").arg(walls.join(QStringLiteral(", ")));
    if (!namespaces)
        text += QStringLiteral(" This system allows the reader no namespaces of its own, so it can see the "
                               "user's files.");
    return text;
}
