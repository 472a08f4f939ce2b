/*
 * Turns the argument list into one CommandLineRequest. A single table of options drives both the
 * parsing and the help text, so an option added there is recognised and described alike. The
 * parser walks the arguments once, gathers pictures and option values, and returns early with a
 * message for help, version or the first mistake it meets.
 */
#include "app/CommandLine.h"

#include "app/Unit1.h"

#include <QFileInfo>

#include <array>

namespace {

using Action = CommandLineRequest::Action;

// One option the program knows. An option with a value name takes a value,
// as "--name VALUE" or "--name=VALUE".
struct Option {
    const char* longName;
    char shortName;  // 0 for none
    const char* valueName;  // nullptr for an option without a value
    const char* description;
    // Records the option in the request; for an option without a value name, value is empty. As a
    // plain function pointer it takes only lambdas that capture nothing.
    void (*apply)(CommandLineRequest& request, const QString& value);
};

const std::array<Option, 3> Options{{
    {"help", 'h', nullptr, "show this help and exit",
     [](CommandLineRequest& request, const QString&) { request.action = Action::Help; }},
    {"version", 'v', nullptr, "show the program's version and exit",
     [](CommandLineRequest& request, const QString&) { request.action = Action::Version; }},
    {"package", 0, "NAME", "fill the page with the named picture package once the pictures have arrived",
     [](CommandLineRequest& request, const QString& value) { request.package = value; }},
}};

constexpr int HelpWidth = 79;
// Descriptions begin here, which leaves them 79 - 24 = 55 characters a line.
constexpr int DescriptionColumn = 24;

// Words of text laid into lines of at most width characters after indent.
QString Wrapped(const QString& text, int indent, int width)
{
    QString lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // With indent 24 and width 79, a line of 50 characters still takes a word of 4 (24 + 50 +
        // 1 + 4 = 79) but not one of 5. A word too long for any line is kept whole. The first line
        // gets no indent, because the caller has already filled that space.
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
            lines += line + QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return lines + line + QLatin1Char('\n');
}

QString HelpLine(const QString& names, const QString& description)
{
    QString line = QStringLiteral("  ") + names;
    // At least two blanks must part the names from the description. "      --package NAME" has 20
    // characters, 22 with the blanks, and fits before column 24; longer names push the description
    // to the next line.
    if (line.size() + 2 > DescriptionColumn)
        line += QLatin1Char('\n') + QString(DescriptionColumn, QLatin1Char(' '));
    else
        line = line.leftJustified(DescriptionColumn);
    return line + Wrapped(description, DescriptionColumn, HelpWidth);
}

QString HelpText()
{
    QString text = QStringLiteral("Usage: zolleta [OPTION]... [PICTURE]...\n"
                                  "Lays out up to %1 pictures on one printed page.\n\n")
                       .arg(SlotCount);
    text += Wrapped(QStringLiteral("Each PICTURE is an image file, placed on the page in order, up to the %1 a "
                                   "page holds. While Zolleta runs, starting it again with pictures adds them "
                                   "to the running window.")
                        .arg(SlotCount),
                    0, HelpWidth);
    text += QStringLiteral("\nOptions:\n");
    for (const Option& option : Options) {
        // The four blanks stand in for "-h, ", so that the long names line up.
        QString names = option.shortName ? QStringLiteral("-%1, ").arg(QLatin1Char(option.shortName))
                                         : QStringLiteral("    ");
        names += QStringLiteral("--") + QLatin1String(option.longName);
        if (option.valueName)
            names += QLatin1Char(' ') + QLatin1String(option.valueName);
        text += HelpLine(names, QString::fromUtf8(option.description));
    }
    text += HelpLine(QStringLiteral("--"), QStringLiteral("take every argument after it as a picture, even one "
                                                          "whose name begins with '-'"));
    text += QStringLiteral("\nSee zolleta(1) for the files and environment variables it uses.\n");
    return text;
}

// A request that only writes message.
CommandLineRequest Answer(Action action, const QString& message)
{
    // A fresh request: pictures and a package gathered before the answer are not handed on with
    // it.
    CommandLineRequest request;
    request.action = action;
    request.message = message;
    return request;
}

CommandLineRequest Refused(const QString& what)
{
    return Answer(Action::Error,
                  QStringLiteral("zolleta: %1\nTry 'zolleta --help' for more information.\n").arg(what));
}

const Option* LongOption(QStringView name)
{
    for (const Option& option : Options)
        if (name == QLatin1String(option.longName))
            return &option;
    return nullptr;
}

const Option* ShortOption(QChar name)
{
    // 0 means that the option has no letter, so it must not be compared as one.
    for (const Option& option : Options)
        if (option.shortName && name == QLatin1Char(option.shortName))
            return &option;
    return nullptr;
}

}  // namespace

CommandLineRequest ParseCommandLine(const QStringList& arguments)
{
    CommandLineRequest request;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.isEmpty())
            continue;
        // A lone "-" is a name like any other, not an option.
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument.size() == 1) {
            // Pictures beyond the page's slots are dropped without a message, but the walk goes
            // on, so a later option still counts.
            if (request.pictures.size() < SlotCount)
                request.pictures << QFileInfo(argument).absoluteFilePath();
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }

        const Option* option = nullptr;
        QString spelled = argument;  // the option as the user wrote it, without a value
        QString value;
        bool valueGiven = false;
        if (argument.startsWith(QLatin1String("--"))) {
            // Only the first "=" splits: "--package=A=B" gives the name "--package" and the value
            // "A=B".
            const qsizetype equals = argument.indexOf(QLatin1Char('='));
            if (equals >= 0) {
                spelled = argument.left(equals);
                value = argument.mid(equals + 1);
                valueGiven = true;
            }
            option = LongOption(QStringView(spelled).mid(2));
        } else if (argument.size() == 2) {
            // Letters cannot be joined: "-hv" has three characters, finds no option and is refused
            // as unknown.
            option = ShortOption(argument.at(1));
        }
        if (!option)
            return Refused(QStringLiteral("unknown option '%1'").arg(spelled));

        if (!option->valueName && valueGiven)
            return Refused(QStringLiteral("option '%1' takes no value").arg(spelled));
        // The next argument is taken as the value whatever it looks like, so "--package --help"
        // names a package "--help". Moving i on keeps the loop from reading it a second time.
        if (option->valueName && !valueGiven && i + 1 < arguments.size()) {
            value = arguments.at(++i);
            valueGiven = true;
        }
        // Catches a name at the end of the line as well as an empty value, as in "--package=".
        if (option->valueName && value.isEmpty())
            return Refused(QStringLiteral("option '%1' needs a value (%2)")
                               .arg(spelled, QLatin1String(option->valueName)));

        // When --package is given twice, the later value replaces the earlier one.
        option->apply(request, value);
        // Help and version answer at once, whatever stands around them.
        if (request.action == Action::Help)
            return Answer(Action::Help, HelpText());
        if (request.action == Action::Version)
            return Answer(Action::Version, QStringLiteral("zolleta %1\n").arg(QStringLiteral(ZOLLETA_VERSION)));
    }
    return request;
}
