// "Picture package…": the page filled with a template's cells in one
// step. The page made is an ordinary page afterwards: every picture moves,
// sizes and turns as any other, and undo brings back the page as it was.
#include "app/Unit1.h"

#include "page/PaperFrame.h"
#include "packages/PackageDialog.h"
#include "packages/PackagePage.h"
#include "packages/PictureTemplate.h"
#include "page/Arrangement.h"
#include "store/PictureStore.h"
#include "page/StatusNotice.h"
#include "undo/UndoCommands.h"
#include "platform/JobQueue.h"
#include "platform/MessageBox.h"
#include "platform/Printer.h"
#include "platform/StayOnTop.h"

#include <QFrame>
#include <algorithm>
#include <map>

namespace {

PackagePaper PaperOfPrinter()
{
    const platform::Printer::Sheet sheet = platform::CurrentPrinter().PaperSheet();
    return {sheet.name, sheet.size, sheet.page};
}

struct ChoosableTemplates {
    std::vector<PictureTemplate> templates;
    QStringList faults;
};

// The program's templates, then the user's own.
ChoosableTemplates TemplatesToChoose()
{
    ChoosableTemplates all{BuiltInTemplates(), {}};
    UserTemplates user = ReadUserTemplates(UserTemplateFolder());
    for (PictureTemplate& layout : user.templates)
        all.templates.push_back(std::move(layout));
    all.faults = user.faults;
    return all;
}

// The proportions of the part of a picture of size that crop shows.
double WidthToHeightShown(QSize size, const QRectF& crop)
{
    const double height = size.height() * crop.height();
    return height > 0.0 ? size.width() * crop.width() / height : 1.0;
}

// A template's name as typed on a command line: case, runs of spaces and
// an "x" for the "×" of its sizes do not matter.
QString TypedName(const QString& name)
{
    QString typed = name.simplified().toCaseFolded();
    typed.replace(QChar(0x00D7), QLatin1Char('x'));
    return typed;
}

void TellPackageFault(const QString& text)
{
    platform::ShowMessage(text, QStringLiteral("Zolleta"), platform::MessageIcon::Warning,
                          platform::MessageButtons::Ok);
}

}  // namespace

void TForm1::PicturePackage1Click(QObject*)
{
    if (WaitForJobs(&TForm1::PicturePackage1Click))
        return;
    platform::NormalStyleWhileBusy normalStyle(this);
    const ChoosableTemplates all = TemplatesToChoose();
    PicturePackageDialog dialog(all.templates, PaperOfPrinter(), Page.CurrentImage != -1, Page.ImageCount,
                                all.faults, this);
    if (dialog.exec() != QDialog::Accepted || !dialog.Chosen())
        return;
    const QString fault = ApplyPicturePackage(*dialog.Chosen(), dialog.Fill(), dialog.Fit());
    if (!fault.isEmpty())
        TellPackageFault(fault);
}

void TForm1::ApplyPicturePackageNamed(const QString& name)
{
    const ChoosableTemplates all = TemplatesToChoose();
    for (const PictureTemplate& layout : all.templates) {
        if (TypedName(layout.name) != TypedName(name))
            continue;
        const QString fault = ApplyPicturePackage(layout, layout.fill, layout.fit);
        if (!fault.isEmpty())
            TellPackageFault(fault);
        return;
    }
    TellPackageFault(QStringLiteral("There is no picture package named \"%1\".").arg(name));
}

QString TForm1::ApplyPicturePackage(const PictureTemplate& layout, PackageFill fill, PictureFit fit)
{
    const PackagePaper paper = PaperOfPrinter();
    PackageCells cells = CellsOnPaper(layout, paper);
    if (!cells.error.isEmpty())
        return cells.error;
    if (cells.cells.size() > std::size_t(SlotCount))
        cells.cells.resize(SlotCount);

    // The pictures offered, by their slots.
    std::vector<int> offered;
    if (fill == PackageFill::OnePictureManyTimes) {
        if (Page.CurrentImage == -1 || !Page.SlotTable[Page.CurrentImage].InUse)
            return QStringLiteral("Click the picture that goes into every cell first.");
        offered.push_back(Page.CurrentImage);
    } else {
        for (int slot = 0; slot < SlotCount; ++slot)
            if (Page.SlotTable[slot].InUse && Page.SlotTable[slot].Stored)
                offered.push_back(slot);
        if (offered.empty())
            return QStringLiteral("Place the pictures first.");
    }
    std::vector<StoredPictureRef> pictures;
    std::vector<QSize> sizes;
    for (int slot : offered) {
        pictures.push_back(Page.SlotTable[slot].Stored);
        sizes.push_back(pictures.back()->Size());
    }
    const std::vector<CellTaken> taken = AssignCells(cells.cells, sizes, fill);

    // Lays the page out once every picture that goes in turned has its
    // turned self; a picture that could not be turned goes in as it stands.
    const auto lay = [this, layout, fill, fit, cells = cells.cells, paper, offered, pictures, taken](
                         const std::map<int, StoredPictureRef>& turned) {
        for (std::size_t index = 0; index < offered.size(); ++index)
            if (Page.SlotTable[offered[index]].Stored != pictures[index])
                return;  // the page has changed meanwhile
        PageSnapshot page = CapturePage(*this);
        if (fill == PackageFill::OnePictureManyTimes)
            page.pictures.clear();
        for (std::size_t index = 0; index < taken.size(); ++index) {
            const CellTaken& take = taken[index];
            StoredPictureRef picture = pictures[std::size_t(take.picture)];
            const auto turnedSelf = turned.find(take.picture);
            const bool turns = take.turned && turnedSelf != turned.end() && turnedSelf->second;
            if (turns)
                picture = turnedSelf->second;
            // The cell on paper to the micrometre, so that it prints at its
            // size in either display unit.
            const QRect cell = CellFrame(cells[std::size_t(take.cell)].place, paper.page.topLeft(),
                                         double(MicrometresPerInch));
            FittedPicture fitted = FitIntoCell(cell, picture->Size(), fit, layout.captions);
            const double widthToHeight = WidthToHeightShown(picture->Size(), fitted.view.crop);
            PlacedPicture placed{0, fitted.frame, widthToHeight, 1.0 / widthToHeight, picture, fitted.view};
            if (fill == PackageFill::OnePictureManyTimes) {
                placed.slot = int(index);
                page.pictures.push_back(placed);
            } else {
                placed.slot = offered[std::size_t(take.picture)];
                for (PlacedPicture& onPage : page.pictures)
                    if (onPage.slot == placed.slot)
                        onPage = placed;
            }
        }
        if (fill == PackageFill::OnePictureManyTimes)
            page.current = 0;
        {
            const PageChange change(*this);
            RestorePage(page);
        }
        UpdateStatus();
        ShowStatusNotice(*this, QStringLiteral("%1: %2 pictures placed").arg(layout.name).arg(taken.size()));
    };

    if (!Page.Pictures) {
        lay({});
        return {};
    }
    // Each picture is turned where its cell wants it, and its screen copy
    // made at the size of its (first) cell, beside the window and side by
    // side, so that the page laid out paints without reading and scaling
    // every copy on the window's thread; the page is laid out once all of
    // them have come.
    std::vector<int> firstCell(pictures.size(), -1);
    bool turnsAny = false;
    for (std::size_t index = 0; index < taken.size(); ++index) {
        int& first = firstCell[std::size_t(taken[index].picture)];
        if (first == -1)
            first = int(index);
        turnsAny = turnsAny || taken[index].turned;
    }
    auto turned = std::make_shared<std::map<int, StoredPictureRef>>();
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        if (firstCell[index] == -1)
            continue;
        const CellTaken& take = taken[std::size_t(firstCell[index])];
        const bool turn = std::any_of(taken.begin(), taken.end(), [&](const CellTaken& other) {
            return other.picture == int(index) && other.turned;
        });
        const QRect cell =
            CellFrame(cells.cells[std::size_t(take.cell)].place, paper.page.topLeft(), Geometry.PreviewScale);
        platform::Job job;
        job.verb = turnsAny ? QStringLiteral("Turning") : QStringLiteral("Fitting");
        job.subject = QStringLiteral("pictures for %1").arg(layout.name);
        job.sideBySide = true;
        job.work = [store = Page.Pictures.get(), picture = pictures[index], turn, turnsThisCell = take.turned,
                    cell, fit, captions = layout.captions, ratio = Panel1->devicePixelRatioF(), turned,
                    index = int(index)](platform::JobControl&) {
            const StoredPictureRef turnedSelf = turn ? TurnedPicture(*store, picture) : StoredPictureRef();
            const StoredPictureRef& placed = turnsThisCell && turnedSelf ? turnedSelf : picture;
            const FittedPicture fitted = FitIntoCell(cell, placed->Size(), fit, captions);
            placed->PrepareScreenCopy((QSizeF(fitted.frame.size()) * ratio).toSize(), fitted.view.crop);
            return platform::JobResult([turned, index, turnedSelf] {
                if (turnedSelf)
                    (*turned)[index] = turnedSelf;
            });
        };
        Jobs().Add(std::move(job));
    }
    Jobs().AddStep([lay, turned] { lay(*turned); });
    return {};
}
