/*
 * Turns the text of a desktop file into the few values needed to launch it, and a command value
 * into an argument list. Escapes are undone in two layers: ParseDesktopEntry resolves those of
 * string values, then SplitDesktopExec resolves quoting and field codes in the exec text it
 * produced. Neither reports an error; unrecognised input is skipped or kept literally.
 */
#include "controls/DesktopEntry.h"

#include <QStringView>

namespace {

// The escapes every desktop file string value may hold.
QString unescapeValue(QStringView value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype at = 0; at < value.size(); ++at) {
        // A backslash at the very end has nothing to escape and stays as it is.
        if (value[at] != QLatin1Char('\\') || at + 1 == value.size()) {
            result += value[at];
            continue;
        }
        const QChar escaped = value[++at];
        switch (escaped.unicode()) {
        case 's': result += QLatin1Char(' '); break;
        case 'n': result += QLatin1Char('\n'); break;
        case 't': result += QLatin1Char('\t'); break;
        case 'r': result += QLatin1Char('\r'); break;
        case '\\': result += QLatin1Char('\\'); break;
        // Unknown pairs keep their backslash, so \" or \$ in an Exec value reaches
        // SplitDesktopExec intact.
        default: result += QLatin1Char('\\'); result += escaped; break;
        }
    }
    return result;
}

}

DesktopEntry ParseDesktopEntry(const QString& contents)
{
    DesktopEntry entry;
    bool inMainGroup = false;
    const QStringList lines = contents.split(QLatin1Char('\n'));
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // Only the first equals sign divides the line: Exec=env A=1 app gives the value "env A=1
        // app".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // Trimming comes before unescaping, so a leading space written as \s survives.
        const QString value = unescapeValue(QStringView(line).mid(equals + 1).trimmed());
        // Keys must match exactly, which passes over Icon[de]; a repeated key overwrites the
        // earlier value.
        if (key == QLatin1String("Type"))
            entry.type = value;
        else if (key == QLatin1String("Exec"))
            entry.exec = value;
        else if (key == QLatin1String("Path"))
            entry.path = value;
        else if (key == QLatin1String("URL"))
            entry.url = value;
        else if (key == QLatin1String("Icon"))
            entry.icon = value;
    }
    return entry;
}

QStringList SplitDesktopExec(const QString& exec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;  // an argument has begun, maybe as an empty ""
    bool quoted = false;
    bool onlyFieldCodes = true;  // nothing but field codes so far, unquoted
    auto finish = [&] {
        // A lone %f vanishes, while "" stays as an empty argument because its quote clears
        // onlyFieldCodes. Repeated blanks add nothing, since inArgument is still false.
        if (inArgument && !(onlyFieldCodes && current.isEmpty()))
            arguments << current;
        current.clear();
        inArgument = false;
        onlyFieldCodes = true;
    };
    for (qsizetype at = 0; at < exec.size(); ++at) {
        const QChar c = exec[at];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && at + 1 < exec.size()
                       && QStringLiteral("\"`$\\").contains(exec[at + 1])) {
                // Only these four characters can be escaped inside quotes; before others the
                // backslash is kept.
                current += exec[++at];
            } else if (c == QLatin1Char('%') && at + 1 < exec.size()) {
                if (exec[++at] == QLatin1Char('%'))
                    current += QLatin1Char('%');
            } else {
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            finish();
            continue;
        }
        inArgument = true;
        // A quote may open mid-argument without splitting it: a"b c"d becomes ab cd.
        if (c == QLatin1Char('"')) {
            quoted = true;
            onlyFieldCodes = false;
        } else if (c == QLatin1Char('%') && at + 1 < exec.size()) {
            // The code is dropped but text around it stays: --icon=%i yields --icon=.
            const QChar code = exec[++at];
            if (code == QLatin1Char('%')) {
                current += code;
                onlyFieldCodes = false;
            }
        } else {
            current += c;
            onlyFieldCodes = false;
        }
    }
    finish();
    return arguments;
}
