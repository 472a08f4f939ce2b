// Picture packages: pages of cells of exact sizes on paper (ID photos,
// wallet prints, contact sheets), each cell taking one picture. This folder
// owns the rules of such pages and nothing that shows them: a template
// describes a page; these rules place its cells on the chosen paper and fit
// a picture into a cell, and they give the templates that come with the
// program and read the user's own template files. Plain values in, plain
// values out: the window, the print and the tests call them alike.
#pragma once

#include "page/PictureView.h"

#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Whether a template's cells take one picture many times (ID photos) or
// the placed pictures in order (a contact sheet).
enum class PackageFill { OnePictureManyTimes, PicturesInOrder };

// How a picture goes into its cell, keeping its proportions: filling the
// cell and cut to it, or whole within it.
enum class PictureFit { FillAndCut, WholePicture };

// One cell of a template, in millimetres on paper from the sheet's
// top-left corner. quarterTurn lets the picture turn a quarter clockwise
// in it: a picture that stands the other way than the cell (a portrait
// photo in a landscape cell) is turned to stand as the cell does.
struct TemplateCell {
    QRectF place;
    bool quarterTurn = false;

    bool operator==(const TemplateCell&) const = default;
};

// Cells that repeat over the paper. AsManyAsFit: cells of cellSize, gap
// apart, as many columns and rows as fit on the page (the printable
// area), the block centred on it; when count > 0, exactly count of them
// (the first count in reading order), and a page that holds fewer is one
// the template does not fit. The cells never turn to fit more. Divided:
// the page split into columns x rows equal cells, gap apart, reading
// order. Cells of every kind under MinimumCell either way do not fit. A
// page holds at most SlotCount pictures (page/SlotTable.h): as many as fit
// stops there, and a division into more cells does not fit.
struct CellGrid {
    enum class Kind { None, AsManyAsFit, Divided };
    Kind kind = Kind::None;
    QSizeF cellSize;  // mm, AsManyAsFit
    int columns = 0;  // Divided
    int rows = 0;     // Divided
    double gap = 0.0;  // mm
    int count = 0;  // AsManyAsFit
    bool quarterTurn = false;

    bool operator==(const CellGrid&) const = default;
};

struct PictureTemplate {
    QString name;
    // The paper it is made for, as the user wrote it ("A4", "Letter",
    // "4x6in", "100x150mm"), or "any"; paperSize is its size in mm
    // (portrait), empty for any.
    QString paper = QStringLiteral("any");
    QSizeF paperSize;
    std::vector<TemplateCell> cells;  // fixed places
    CellGrid grid;                    // or places that repeat
    PackageFill fill = PackageFill::OnePictureManyTimes;
    PictureFit fit = PictureFit::FillAndCut;
    bool captions = false;  // the file name under each picture
    QString file;           // a user template's file; empty for a built-in one

    bool operator==(const PictureTemplate&) const = default;
};

// The paper a template is laid on: the sheet, and the page on it (the
// printable area, or the whole sheet when borderless), in millimetres.
struct PackagePaper {
    QString name;
    QSizeF sheet;
    QRectF page;
};

// The cells of a template on a paper, in millimetres on the sheet, in the
// template's order; or why the template cannot go on that paper (it names
// another paper, a cell lies off the page, not one cell fits), in one
// sentence for the user, and no cells. A template's paper other than any
// must be the sheet within PaperTolerance either way round; a landscape
// sheet takes its grid, but not its fixed cells, which are placed for the
// paper standing upright. Fixed cells must lie within the page (to
// CellSlack).
struct PackageCells {
    std::vector<TemplateCell> cells;
    QString error;
};
[[nodiscard]] PackageCells CellsOnPaper(const PictureTemplate& layout, const PackagePaper& paper);
inline constexpr double PaperTolerance = 1.0;      // mm
inline constexpr double CellSlack = 0.01;          // mm
// A picture smaller than this either way is no print anyone can use, and
// cells this small would place thousands on a page.
inline constexpr double MinimumCell = 5.0;  // mm
// No paper Zolleta prints on is longer (A0 is 1189 mm); a length past it in
// a template is a mistake, and would not fit the arithmetic of the page.
inline constexpr double LongestTemplateLength = 2000.0;  // mm

// Why a cell of size (mm) is too small for a picture, in words for the
// user, or empty when it is not.
[[nodiscard]] QString SmallCellFault(const QSizeF& size);

// A cell on paper as a frame in preview pixels, measured from the page's
// top-left corner (the page lies at pageOrigin on the sheet), each edge
// rounded to the nearest preview pixel (0.5 mm or 0.025 in) so that cells
// that touch on paper touch on the page.
[[nodiscard]] QRect CellFrame(const QRectF& cellMillimetres, const QPointF& pageOrigin, double previewScale);

// A picture of pictureSize (standing as it will be placed, after the
// cell's turn) put into a cell frame: its frame and the part of it shown.
// FillAndCut: the frame is the cell (less the caption strip when there is
// a caption) and the crop the largest centred part of the picture of the
// frame's proportions. WholePicture: the crop is the whole picture and the
// frame the largest of its proportions that fits the cell with its
// caption strip under it, centred. A frame is at least 1 x 1.
struct FittedPicture {
    QRect frame;
    PictureView view;
};
[[nodiscard]] FittedPicture FitIntoCell(const QRect& cell, QSizeF pictureSize, PictureFit fit, bool caption);

// The templates that come with the program: ID photos 35 x 45 mm and
// 2 x 2 in, wallet prints 2.5 x 3.5 in (as many as fit, 2 mm apart), one
// 5 x 7 in with two 3.5 x 5 in on Letter, four 4 x 6 in on paper where they
// fit (A3, Tabloid), contact sheets of 4 x 5, 5 x 7 and 8 x 8 with names.
[[nodiscard]] std::vector<PictureTemplate> BuiltInTemplates();

// The size in millimetres, standing upright, of a paper a template names:
// A3, A4, A5, A6, Letter, Legal, Tabloid (Ledger), or a size such as
// "4x6in", "4 × 6 in", "10x15cm", "100x150mm", in any case; an empty size
// for "any"; nothing for a name it does not know.
[[nodiscard]] std::optional<QSizeF> PaperSizeNamed(const QString& paper);

// A template file read, or what is wrong with it (with its line number).
// The format is described in the user guide ("Picture package templates")
// and at ParseTemplate in TemplateFormat.cpp.
struct ParsedTemplate {
    std::optional<PictureTemplate> layout;
    QString error;
};
[[nodiscard]] ParsedTemplate ParseTemplate(const QString& text);
// The text of a template, which ParseTemplate reads back to the same one
// (but for file, which is not written).
[[nodiscard]] QString TemplateText(const PictureTemplate& layout);

// The folder of the user's own templates: $XDG_DATA_HOME/zolleta/templates
// (~/.local/share/zolleta/templates without it).
[[nodiscard]] QString UserTemplateFolder();

// The user's templates, one per "*.zpt" file of folder in name order, and
// the files that could not be read, each "file: why".
struct UserTemplates {
    std::vector<PictureTemplate> templates;
    QStringList faults;
};
[[nodiscard]] UserTemplates ReadUserTemplates(const QString& folder);
