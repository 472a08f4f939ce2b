/*
 * Cuts the text at the bars, turns each description and its patterns into one Qt filter, and joins
 * the results; text without a complete pair gives an empty string.
 */
#include "platform/DialogFilter.h"

#include <QStringList>

namespace platform {

QString QtDialogFilter(const QString& pairs)
{
    const QStringList items = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype at = 0; at + 1 < items.size(); at += 2) {
        QStringList patterns;
        for (const QString& pattern : items.at(at + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            if (!trimmed.isEmpty())
                patterns << (trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
        }
        // Patterns of blanks and semicolons alone leave nothing to put in the brackets.
        if (patterns.isEmpty())
            continue;
        filters << items.at(at) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

}  // namespace platform
