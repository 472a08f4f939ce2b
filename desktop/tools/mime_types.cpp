// Prints the MIME types of every picture format that the graphics library
// reads on this machine, as the value of a desktop entry's MimeType= key
// ("image/jpeg;image/png;...;"), so that file managers offer the program for
// exactly the files it opens. Fails when the library reads nothing.
#include "orvimg/orvimg.h"

#include <QMimeDatabase>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <set>

namespace {

// The preferred MIME type of one "*.ext" pattern; empty when the shared MIME
// database does not know the extension.
QString mimeTypeOfPattern(const QString& pattern, const QMimeDatabase& database)
{
    const QString fileName = QStringLiteral("picture") + pattern.mid(pattern.indexOf(QLatin1Char('.')));
    const QMimeType type = database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QString() : type.name();
}

} // namespace

int main()
{
    const QMimeDatabase database;
    std::set<QString> mimeTypes;
    // Entry 0 repeats every other entry's patterns; the formats start at 1.
    for (int entry = 1; entry <= _FormatTotal(); ++entry) {
        const QStringList patterns = QString::fromUtf8(_FormatMask(entry)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& pattern : patterns) {
            const QString type = mimeTypeOfPattern(pattern, database);
            if (type.isEmpty())
                std::fprintf(stderr, "mime_types: no MIME type for %s\n", qPrintable(pattern));
            else
                mimeTypes.insert(type);
        }
    }
    if (mimeTypes.empty()) {
        std::fprintf(stderr, "mime_types: the graphics library reads no known picture format\n");
        return 1;
    }
    for (const QString& type : mimeTypes)
        std::printf("%s;", qPrintable(type));
    std::printf("\n");
    return 0;
}
