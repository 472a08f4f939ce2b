// The text of a picture package template, as the user writes it in a
// "*.zpt" file and as the program writes it back:
//
//   # Passport photos for the photo printer
//   name: ID photos 35 × 45 mm
//   paper: any
//   fill: repeat
//   fit: fill
//   captions: no
//   grid: as-many 35mm 45mm gap 2mm
//
// One "key: value" a line; blank lines and lines that start with # are
// left out; keys and words are read in any case and with any spaces.
// Every length carries its unit (mm, cm, in) or takes the one of the last
// "units:" line before it. The keys: name (once, required), paper (A4,
// Letter, ..., a size such as 4x6in, or any), units, fill (repeat |
// in-order), fit (fill | whole), captions (yes | no), and the cells: cell
// lines (left top width height [turn], from the sheet's top-left corner),
// or one grid line (as-many WIDTH HEIGHT [gap G] [count N] [turn], or
// divided COLUMNSxROWS [gap G] [turn]). Anything else is an error that
// names its line.
#include "packages/PictureTemplate.h"

#include "page/SlotTable.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QtNumeric>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr double MillimetresPerInch = 25.4;

// The millimetres in one unit as a template names it; 0 for a word that is
// no unit.
double UnitMillimetres(const QString& unit)
{
    // Units are accepted in any case. Callers test the result for being above 0 to tell a unit
    // from any other word.
    const QString word = unit.toLower();
    if (word == QLatin1String("mm"))
        return 1.0;
    if (word == QLatin1String("cm"))
        return 10.0;
    if (word == QLatin1String("in") || word == QLatin1String("inch") || word == QLatin1String("inches")
        || word == QLatin1String("\""))
        return MillimetresPerInch;
    return 0.0;
}

struct NamedPaper {
    const char* name;
    double width;  // mm, upright
    double height;
};

// Widths are the shorter side, as PaperSizeNamed promises. The inch sizes are computed just as a
// written size is, so “Letter” and “8.5x11in” give the same millimetres. Ledger and Tabloid are
// one size here because orientation is not kept.
constexpr std::array<NamedPaper, 8> NamedPapers = {{
    {"A3", 297.0, 420.0},
    {"A4", 210.0, 297.0},
    {"A5", 148.0, 210.0},
    {"A6", 105.0, 148.0},
    {"Letter", 8.5 * MillimetresPerInch, 11.0 * MillimetresPerInch},
    {"Legal", 8.5 * MillimetresPerInch, 14.0 * MillimetresPerInch},
    {"Tabloid", 11.0 * MillimetresPerInch, 17.0 * MillimetresPerInch},
    {"Ledger", 11.0 * MillimetresPerInch, 17.0 * MillimetresPerInch},
}};

}  // namespace

// Three outcomes must be kept apart: a size, an empty size for “any”, and no value for a name that
// is not understood. Testing only for an empty size would confuse the last two.
std::optional<QSizeF> PaperSizeNamed(const QString& paper)
{
    const QString name = paper.simplified();
    if (name.compare(QLatin1String("any"), Qt::CaseInsensitive) == 0)
        return QSizeF();
    for (const NamedPaper& known : NamedPapers)
        if (name.compare(QLatin1String(known.name), Qt::CaseInsensitive) == 0)
            return QSizeF(known.width, known.height);
    // One unit at the end serves both numbers, and it is required: “4x6” alone is not a size, nor
    // is “4in x 6in”. The units: line has no effect on paper sizes.
    static const QRegularExpression size(
        QStringLiteral(R"(^(\d+(?:\.\d+)?)\s*[x×]\s*(\d+(?:\.\d+)?)\s*(mm|cm|in|inch|inches|")$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = size.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    const double unit = UnitMillimetres(match.captured(3));
    const double width = match.captured(1).toDouble() * unit;
    const double height = match.captured(2).toDouble() * unit;
    // The pattern lets zeros through, as in “0x6in”. An empty size must not come out of here,
    // since it would be taken for any paper.
    if (width <= 0.0 || height <= 0.0)
        return std::nullopt;
    // Put upright, so “6x4in” and “4x6in” both give 101.6 × 152.4 mm. CellsOnPaper depends on this
    // when it decides whether a sheet is upright or turned.
    return QSizeF(std::min(width, height), std::max(width, height));
}

namespace {

// Reading one template text, line by line.
class TemplateReader {
public:
    ParsedTemplate Read(const QString& text);

private:
    // Each returns an error without its line number, or nothing.
    QString ReadLine(const QString& key, const QString& value);
    QString ReadName(const QString& value);
    QString ReadPaper(const QString& value);
    // May appear several times; each one changes only the lines after it.
    QString ReadUnits(const QString& value);
    QString ReadFill(const QString& value);
    QString ReadFit(const QString& value);
    QString ReadCaptions(const QString& value);
    QString ReadCell(const QString& value);
    QString ReadGrid(const QString& value);

    // The words of a value, each unit that stands alone joined to the
    // number before it ("35 mm" is "35mm").
    static QStringList Words(const QString& value);
    // A length in millimetres from a word such as "35mm" or (after a
    // units: line) "35"; what is wrong with it otherwise. Negative lengths
    // are refused.
    QString ReadLength(const QString& word, const QString& what, double& millimetres) const;
    static QString ReadCount(const QString& word, const QString& what, int& count);

    // Filled in as lines are read, starting from the defaults of PictureTemplate, so a key that is
    // left out keeps its default: any paper, one picture repeated, cut to the cell, no captions.
    // Nothing here is reset, so each text needs a new reader.
    PictureTemplate layout_;
    double units_ = 0.0;  // mm per bare number; 0 until a units: line
    bool named_ = false;
    // A flag is needed because “paper: any” leaves the layout just as it was at the start, so the
    // value cannot show that the line was there.
    bool papered_ = false;
    // Set once a grid line has been read in full; it refuses a second grid and any later cell
    // line. Cells before a grid are recognised by layout_.cells not being empty.
    bool gridded_ = false;
};

QString Quoted(const QString& text) { return QStringLiteral("“%1”").arg(text); }

// Reads from top to bottom and gives up at the first bad line, so the user is told of one error at
// a time and never gets half a template.
ParsedTemplate TemplateReader::Read(const QString& text)
{
    // Blank lines and notes stay in the list, so index + 1 is the line number an editor shows.
    // Trimming each line also removes the carriage return of Windows line ends.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int index = 0; index < lines.size(); ++index) {
        const QString line = lines[index].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The number is filled in before the reason. The reason may quote the user's own text, and
        // a “%1” in it must not be taken for a placeholder.
        const auto lineError = [index](const QString& why) {
            return ParsedTemplate{std::nullopt, QStringLiteral("line %1: %2").arg(index + 1).arg(why)};
        };
        // Only the first colon divides the line: “name: Prints 4:5” has the key “name” and the
        // value “Prints 4:5”.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return lineError(QStringLiteral("%1 is not “key: value”.").arg(Quoted(line)));
        // Put in one form here, so ReadLine can compare with plain lower-case words: “ Name :”
        // becomes “name”.
        const QString key = line.left(colon).simplified().toLower();
        const QString value = line.mid(colon + 1).trimmed();
        if (const QString why = ReadLine(key, value); !why.isEmpty())
            return lineError(why);
    }
    // These two checks wait for the end because the keys may come in any order. What is missing
    // has no line, so the messages carry no line number.
    if (!named_)
        return {std::nullopt, QStringLiteral("the template has no name: add a line “name: …”.")};
    if (layout_.cells.empty() && layout_.grid.kind == CellGrid::Kind::None)
        return {std::nullopt, QStringLiteral("the template has no cells: add “cell:” lines or a “grid:” line.")};
    // file stays empty, since the text does not say where it came from.
    return {layout_, {}};
}

// Passes the value to the reader for its key and hands back that reader's error unchanged; Read
// adds the line number. An unknown key is an error, so a misspelt one is reported instead of
// quietly leaving a default in place.
QString TemplateReader::ReadLine(const QString& key, const QString& value)
{
    if (key == QLatin1String("name"))
        return ReadName(value);
    if (key == QLatin1String("paper"))
        return ReadPaper(value);
    if (key == QLatin1String("units"))
        return ReadUnits(value);
    if (key == QLatin1String("fill"))
        return ReadFill(value);
    if (key == QLatin1String("fit"))
        return ReadFit(value);
    if (key == QLatin1String("captions"))
        return ReadCaptions(value);
    if (key == QLatin1String("cell"))
        return ReadCell(value);
    if (key == QLatin1String("grid"))
        return ReadGrid(value);
    return QStringLiteral("%1 is not a key of a template (name, paper, units, fill, fit, captions, cell, grid).")
        .arg(Quoted(key));
}

QString TemplateReader::ReadName(const QString& value)
{
    if (named_)
        return QStringLiteral("a second name; a template has one.");
    if (value.isEmpty())
        return QStringLiteral("the name is empty.");
    // Runs of spaces become one, so the name is the same after being written and read again.
    layout_.name = value.simplified();
    named_ = true;
    return {};
}

QString TemplateReader::ReadPaper(const QString& value)
{
    if (papered_)
        return QStringLiteral("a second paper; a template is for one.");
    // No value means the paper is unknown. An empty size is a good answer here and means any
    // paper, which is why the size check below skips it.
    const std::optional<QSizeF> size = PaperSizeNamed(value);
    if (!size)
        return QStringLiteral("%1 is not a paper Zolleta knows: write A3, A4, A5, A6, Letter, Legal, Tabloid, "
                              "a size such as 4x6in or 100x150mm, or any.")
            .arg(Quoted(value));
    // A paper that holds no cell, or is longer than any, is no paper a
    // printer takes.
    if (!size->isEmpty() && (!SmallCellFault(*size).isEmpty() || !(size->height() <= LongestTemplateLength)))
        return QStringLiteral("%1 is no paper a printer takes: a paper is %2 to %3 mm each way.")
            .arg(Quoted(value), QString::number(MinimumCell, 'f', 0), QString::number(LongestTemplateLength, 'f', 0));
    // The user's wording is kept for messages and for writing the file back. The size is never
    // written; it is worked out again from this text at the next reading.
    layout_.paper = value.simplified();
    layout_.paperSize = *size;
    papered_ = true;
    return {};
}

QString TemplateReader::ReadUnits(const QString& value)
{
    const double unit = UnitMillimetres(value.simplified());
    if (unit <= 0.0)
        return QStringLiteral("%1 is not a unit: write mm, cm or in.").arg(Quoted(value));
    // Lengths already read were stored in millimetres, so they do not change. After “units: in” a
    // bare 2 is 50.8 mm.
    units_ = unit;
    return {};
}

QString TemplateReader::ReadFill(const QString& value)
{
    // Accepts “in order” as well as “in-order”. Spaces are reduced to one first, so that several
    // do not turn into several hyphens.
    const QString word = value.simplified().toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
    if (word == QLatin1String("repeat"))
        layout_.fill = PackageFill::OnePictureManyTimes;
    else if (word == QLatin1String("in-order"))
        layout_.fill = PackageFill::PicturesInOrder;
    else
        return QStringLiteral("fill is %1: write repeat (one picture in every cell) or in-order.").arg(Quoted(value));
    return {};
}

QString TemplateReader::ReadFit(const QString& value)
{
    const QString word = value.simplified().toLower();
    if (word == QLatin1String("fill"))
        layout_.fit = PictureFit::FillAndCut;
    else if (word == QLatin1String("whole"))
        layout_.fit = PictureFit::WholePicture;
    else
        return QStringLiteral("fit is %1: write fill (cut to the cell) or whole.").arg(Quoted(value));
    return {};
}

QString TemplateReader::ReadCaptions(const QString& value)
{
    const QString word = value.simplified().toLower();
    if (word == QLatin1String("yes"))
        layout_.captions = true;
    else if (word == QLatin1String("no"))
        layout_.captions = false;
    else
        return QStringLiteral("captions is %1: write yes or no.").arg(Quoted(value));
    return {};
}

QStringList TemplateReader::Words(const QString& value)
{
    QStringList words;
    for (const QString& word : value.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // “35 mm 45 mm” becomes “35mm” and “45mm”, so callers can count lengths by counting words.
        // A unit after a word that has one already is joined too: “35mm in” turns into “35mmin”,
        // which ReadLength then refuses as no unit.
        if (!words.isEmpty() && UnitMillimetres(word) > 0.0 && UnitMillimetres(words.last()) <= 0.0)
            words.last() += word;
        else
            words.append(word);
    }
    return words;
}

// Writes to millimetres only when it succeeds. Zero is accepted, since an edge or a gap may be 0;
// callers that need a size above 0 check that themselves.
QString TemplateReader::ReadLength(const QString& word, const QString& what, double& millimetres) const
{
    // The three groups are the sign, the number and the unit. “.5” and “35.” are numbers; “3,5”
    // and “1e3” are not.
    static const QRegularExpression length(QStringLiteral(R"(^(-?)(\d+(?:\.\d*)?|\.\d+)([a-z"]*)$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = length.match(word);
    if (!match.hasMatch())
        return QStringLiteral("%1 is not a length for the %2: write it as 35mm or 1.5in.").arg(Quoted(word), what);
    // A unit written on the length itself comes before the one from the units: line.
    double unit = units_;
    if (!match.captured(3).isEmpty()) {
        unit = UnitMillimetres(match.captured(3));
        if (unit <= 0.0)
            return QStringLiteral("%1 is not a unit: write mm, cm or in.").arg(Quoted(match.captured(3)));
    } else if (unit <= 0.0) {
        return QStringLiteral("the %1 %2 has no unit: write 35mm or 1.5in, or a “units:” line before it.")
            .arg(what, Quoted(word));
    }
    // The pattern accepts a minus sign only so that the user can be told the length is negative,
    // rather than that it is no length at all.
    if (!match.captured(1).isEmpty())
        return QStringLiteral("the %1 %2 is negative.").arg(what, Quoted(word));
    // Hundreds of digits read as infinity.
    const double read = match.captured(2).toDouble() * unit;
    // The negated test also refuses a value that is not a number, which a plain “greater than”
    // would let through.
    if (!(read <= LongestTemplateLength))
        return QStringLiteral("the %1 %2 is longer than any paper (%3 mm at most).")
            .arg(what, Quoted(word), QString::number(LongestTemplateLength, 'f', 0));
    millimetres = read;
    return {};
}

QString TemplateReader::ReadCount(const QString& word, const QString& what, int& count)
{
    bool number = false;
    // toInt gives 0 both for “0” and for a word it cannot read, so number is what tells them
    // apart.
    count = word.toInt(&number);
    // Digits past an int's range are a count past any page.
    static const QRegularExpression digits(QStringLiteral(R"(^\d+$)"));
    // A count such as 99999999999 is made the largest int. It is accepted here, and ReadGrid then
    // reports it as too many pictures instead of as not a number.
    if (!number && digits.match(word).hasMatch()) {
        count = std::numeric_limits<int>::max();
        return {};
    }
    // Refuses “0”, “-3” and “2.5”. A count of 0 may not be written because in CellGrid it stands
    // for as many as fit.
    if (!number || count < 1)
        return QStringLiteral("the %1 %2 is not a whole number of 1 or more.").arg(what, Quoted(word));
    return {};
}

// Checks what can be known from the text alone. Whether the cell lies on the page depends on the
// paper chosen later, and CellsOnPaper checks that.
QString TemplateReader::ReadCell(const QString& value)
{
    if (gridded_)
        return QStringLiteral("a cell after the grid; a template has either cells or a grid.");
    QStringList words = Words(value);
    TemplateCell cell;
    // “turn” is taken off the end first, so that exactly four lengths must be left.
    if (!words.isEmpty() && words.last().compare(QLatin1String("turn"), Qt::CaseInsensitive) == 0) {
        cell.quarterTurn = true;
        words.removeLast();
    }
    if (words.size() != 4)
        return QStringLiteral("a cell is “left top width height”, with “turn” after them if the picture may turn; "
                              "this one has %1 lengths.")
            .arg(words.size());
    static const char* const names[] = {"left", "top", "width", "height"};
    // In the order of names above, which is also the order in which QRectF takes them: left, top,
    // width, height.
    std::array<double, 4> lengths{};
    for (int index = 0; index < 4; ++index)
        if (const QString why = ReadLength(words[index], QLatin1String(names[index]), lengths[index]); !why.isEmpty())
            return why;
    // SmallCellFault would refuse a zero as well; testing it first gives the user a clearer
    // message.
    if (lengths[2] <= 0.0 || lengths[3] <= 0.0)
        return QStringLiteral("the cell has no size: its width and height must be above 0.");
    if (const QString fault = SmallCellFault(QSizeF(lengths[2], lengths[3])); !fault.isEmpty())
        return QStringLiteral("the cell is too small for a picture: ") + fault;
    // Tested before the cell is added, so SlotCount cells are accepted and the next one is
    // refused.
    if (int(layout_.cells.size()) >= SlotCount)
        return QStringLiteral("more than %1 cells; a page holds at most %1 pictures.").arg(SlotCount);
    cell.place = QRectF(lengths[0], lengths[1], lengths[2], lengths[3]);
    layout_.cells.push_back(cell);
    return {};
}

QString TemplateReader::ReadGrid(const QString& value)
{
    if (gridded_)
        return QStringLiteral("a second grid; a template has one.");
    if (!layout_.cells.empty())
        return QStringLiteral("a grid after cells; a template has either cells or a grid.");
    // "as many" and "4 x 5" may be written with spaces.
    static const QRegularExpression division(QStringLiteral(R"((\d)\s*[x×]\s*(\d))"));
    // Bound to the start of the line and to a whole word, so only the kind of grid is rewritten.
    static const QRegularExpression asMany(QStringLiteral(R"(^as\s+many\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString text = value.simplified();
    // Both spellings must be joined before the text is cut into words: “divided 4 × 5” becomes
    // “divided 4x5”, and “as many” would otherwise leave “as” as the kind. As the digits of any
    // pair around an x are joined, the width and height of an as-many grid are separated by a
    // space alone.
    text.replace(division, QStringLiteral("\\1x\\2")).replace(asMany, QStringLiteral("as-many"));
    QStringList words = Words(text);
    // Built on the side and stored only at the end, so a line with an error leaves layout_ without
    // half a grid.
    CellGrid grid;
    // An empty value gives an empty kind, which matches neither grid and ends in the last branch's
    // message.
    const QString kind = words.isEmpty() ? QString() : words.takeFirst().toLower();
    if (kind == QLatin1String("as-many")) {
        grid.kind = CellGrid::Kind::AsManyAsFit;
        if (words.size() < 2)
            return QStringLiteral("a grid of as many as fit is “as-many width height”, then gap, count or turn.");
        double width = 0.0;
        double height = 0.0;
        if (const QString why = ReadLength(words.takeFirst(), QStringLiteral("cell width"), width); !why.isEmpty())
            return why;
        if (const QString why = ReadLength(words.takeFirst(), QStringLiteral("cell height"), height); !why.isEmpty())
            return why;
        if (width <= 0.0 || height <= 0.0)
            return QStringLiteral("the grid's cells have no size: their width and height must be above 0.");
        if (const QString fault = SmallCellFault(QSizeF(width, height)); !fault.isEmpty())
            return QStringLiteral("the grid's cells are too small for a picture: ") + fault;
        grid.cellSize = QSizeF(width, height);
    } else if (kind == QLatin1String("divided")) {
        grid.kind = CellGrid::Kind::Divided;
        static const QRegularExpression columnsByRows(QStringLiteral(R"(^(\d+)x(\d+)$)"));
        // The words may have run out after “divided”. The empty match then fails the test below,
        // just like a badly written size.
        const QRegularExpressionMatch match =
            words.isEmpty() ? QRegularExpressionMatch() : columnsByRows.match(words.takeFirst().toLower());
        if (!match.hasMatch())
            return QStringLiteral("a divided grid is “divided COLUMNSxROWS”, such as “divided 4x5”.");
        // Digits past an int's range, and products past it, are more
        // cells than a page holds all the same.
        bool columnsRead = false;
        bool rowsRead = false;
        // A number too large for an int comes back as 0 with its flag false. The test for zero
        // therefore looks at the flag first, so that a huge number is called too many and not too
        // few.
        grid.columns = match.captured(1).toInt(&columnsRead);
        grid.rows = match.captured(2).toInt(&rowsRead);
        if ((columnsRead && grid.columns < 1) || (rowsRead && grid.rows < 1))
            return QStringLiteral("a divided grid needs at least one column and one row.");
        int cells = 0;
        // The order matters: the product is formed only from numbers that were read, and compared
        // only if it did not overflow. 100000 × 100000 passes an int's range and is refused here.
        if (!columnsRead || !rowsRead || qMulOverflow(grid.columns, grid.rows, &cells) || cells > SlotCount)
            return QStringLiteral("%1 × %2 cells is more than the %3 pictures a page holds.")
                .arg(match.captured(1), match.captured(2))
                .arg(SlotCount);
    } else {
        return QStringLiteral("a grid is “as-many …” or “divided …”, not %1.").arg(Quoted(value));
    }
    // The options may stand in any order, and if one is repeated the last counts. “gap” or “count”
    // without a value after it falls through to the final error, as does “count” in a divided
    // grid.
    while (!words.isEmpty()) {
        const QString word = words.takeFirst().toLower();
        if (word == QLatin1String("turn")) {
            grid.quarterTurn = true;
        } else if (word == QLatin1String("gap") && !words.isEmpty()) {
            if (const QString why = ReadLength(words.takeFirst(), QStringLiteral("gap"), grid.gap); !why.isEmpty())
                return why;
        } else if (word == QLatin1String("count") && grid.kind == CellGrid::Kind::AsManyAsFit && !words.isEmpty()) {
            // The value has to be at least 1, so after this a 0 in grid.count still means that no
            // count was written.
            if (const QString why = ReadCount(words.takeFirst(), QStringLiteral("count"), grid.count); !why.isEmpty())
                return why;
            if (grid.count > SlotCount)
                return QStringLiteral("a count of %1 is more than the %2 pictures a page holds.")
                    .arg(grid.count)
                    .arg(SlotCount);
        } else {
            return QStringLiteral("%1 does not belong in this grid (gap, %2turn).")
                .arg(Quoted(word), grid.kind == CellGrid::Kind::AsManyAsFit ? QStringLiteral("count, ") : QString());
        }
    }
    layout_.grid = grid;
    gridded_ = true;
    return {};
}

// A length as the shortest text in the unit that reads back to the very
// same millimetres, or nothing when a few decimals do not.
std::optional<QString> ShortLength(double millimetres, double unit)
{
    // Tries the fewest decimals first. The equality is exact on purpose: it repeats the
    // multiplication ReadLength does, so a match proves the text reads back to the same value.
    // 101.6 mm in inches gives “4”; 35 mm in inches is 1.3780 at four decimals, which is 35.0012
    // mm, so it gives nothing.
    for (int decimals = 0; decimals <= 4; ++decimals) {
        const QString text = QString::number(millimetres / unit, 'f', decimals);
        if (text.toDouble() * unit == millimetres)
            return text;
    }
    return std::nullopt;
}

// The lengths TemplateText may write for this template, and so the ones the choice of unit rests
// on. A divided grid's cellSize is left out because it is not written. A length added to the
// written form must be added here too.
std::vector<double> LengthsOf(const PictureTemplate& layout)
{
    std::vector<double> lengths;
    for (const TemplateCell& cell : layout.cells)
        lengths.insert(lengths.end(), {cell.place.left(), cell.place.top(), cell.place.width(), cell.place.height()});
    if (layout.grid.kind == CellGrid::Kind::AsManyAsFit)
        lengths.insert(lengths.end(), {layout.grid.cellSize.width(), layout.grid.cellSize.height()});
    if (layout.grid.kind != CellGrid::Kind::None)
        lengths.push_back(layout.grid.gap);
    return lengths;
}

// Inches when every length is short in inches and shorter than in
// millimetres (a template drawn in inches reads so), else millimetres.
bool WrittenInInches(const std::vector<double>& lengths)
{
    // Totals over all lengths, compared at the end. A 4 × 8 in grid without a gap takes 3
    // characters in inches (4, 8, 0) and 11 in millimetres (101.6, 203.2, 0), so it is written in
    // inches.
    qsizetype inchCharacters = 0;
    qsizetype millimetreCharacters = 0;
    for (double length : lengths) {
        // One length without a short inch form settles it, since a file written here has a single
        // units: line for all of them.
        const std::optional<QString> inches = ShortLength(length, MillimetresPerInch);
        if (!inches)
            return false;
        inchCharacters += inches->size();
        const std::optional<QString> millimetres = ShortLength(length, 1.0);
        // A length with no short form in millimetres counts as 20 characters, more than a short
        // form of any length the parser accepts, which pushes the choice towards inches.
        millimetreCharacters += millimetres ? millimetres->size() : 20;
    }
    // A tie goes to millimetres, and so does a template that has no lengths.
    return !lengths.empty() && inchCharacters < millimetreCharacters;
}

}  // namespace

ParsedTemplate ParseTemplate(const QString& text)
{
    // A byte order mark that some editors write is no part of the first line.
    TemplateReader reader;
    // Left in place, the mark would become part of the first key, which ReadLine would not know,
    // or hide the # of a first line that is a note.
    return reader.Read(text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text);
}

QString TemplateText(const PictureTemplate& layout)
{
    const bool inches = WrittenInInches(LengthsOf(layout));
    const double unit = inches ? MillimetresPerInch : 1.0;
    // The fallback writes plain millimetres, which is right only under “units: mm”. That holds
    // because inches are chosen only when every length from LengthsOf has a short form in inches.
    // The fallback uses as many digits as the value needs to read back the same.
    const auto length = [unit](double millimetres) {
        return ShortLength(millimetres, unit)
            .value_or(QString::number(millimetres, 'f', QLocale::FloatingPointShortest));
    };
    // Brings its own leading space, like the gap and count texts below, so an option that is left
    // out leaves no stray space.
    const auto turn = [](bool quarterTurn) { return quarterTurn ? QStringLiteral(" turn") : QString(); };

    QStringList lines;
    lines << QStringLiteral("# Zolleta picture package template");
    // A line break in the name would start a new line in the file, which the parser would read as
    // a key of its own.
    lines << QStringLiteral("name: %1").arg(QString(layout.name).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    lines << QStringLiteral("paper: %1").arg(layout.paper.simplified());
    // Has to come before the cells and the grid: the lengths below are written as bare numbers,
    // and the parser applies a unit only to the lines after it.
    lines << QStringLiteral("units: %1").arg(inches ? QStringLiteral("in") : QStringLiteral("mm"));
    lines << QStringLiteral("fill: %1").arg(layout.fill == PackageFill::PicturesInOrder ? QStringLiteral("in-order")
                                                                                         : QStringLiteral("repeat"));
    lines << QStringLiteral("fit: %1").arg(layout.fit == PictureFit::WholePicture ? QStringLiteral("whole")
                                                                                  : QStringLiteral("fill"));
    lines << QStringLiteral("captions: %1").arg(layout.captions ? QStringLiteral("yes") : QStringLiteral("no"));
    // Written in the order of the vector, because the order of the lines becomes the order of the
    // cells when the file is read.
    for (const TemplateCell& cell : layout.cells)
        lines << QStringLiteral("cell: %1 %2 %3 %4%5")
                     .arg(length(cell.place.left()), length(cell.place.top()), length(cell.place.width()),
                          length(cell.place.height()), turn(cell.quarterTurn));
    const CellGrid& grid = layout.grid;
    // A gap of 0 is the default and is left out; the same goes for a count of 0, which the parser
    // would refuse.
    const QString gap = grid.gap > 0.0 ? QStringLiteral(" gap %1").arg(length(grid.gap)) : QString();
    if (grid.kind == CellGrid::Kind::AsManyAsFit)
        lines << QStringLiteral("grid: as-many %1 %2%3%4%5")
                     .arg(length(grid.cellSize.width()), length(grid.cellSize.height()), gap,
                          grid.count > 0 ? QStringLiteral(" count %1").arg(grid.count) : QString(),
                          turn(grid.quarterTurn));
    else if (grid.kind == CellGrid::Kind::Divided)
        lines << QStringLiteral("grid: divided %1x%2%3%4").arg(grid.columns).arg(grid.rows).arg(gap, turn(grid.quarterTurn));
    // The last line is ended as well. The empty piece this leaves when the text is split again is
    // skipped as a blank line.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
