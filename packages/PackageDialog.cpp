/*
 * Turns a choice in a list into cells laid on the paper, a drawing of them and a verdict on
 * whether OK may be pressed. A new row runs ShowChosen, which works out cells_, sets the radio
 * buttons from the template and passes the cells to the preview; UpdateOk then judges cells_
 * together with the chosen source of pictures. The preview paints from its own copies, so it needs
 * both its paper and its cells set. The caller reads the outcome back while the dialog still
 * exists.
 */
#include "packages/PackageDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

// The margin comes off both sides before fitting, and the result is centred in the full widget. A
// 100 x 200 sheet in a 216 x 216 widget with margin 8 has room for 200 x 200, is drawn 100 x 200,
// and starts at (58, 8).
QRectF SheetDrawnIn(QSizeF widgetSize, QSizeF sheetSize, double margin)
{
    const QSizeF room(widgetSize.width() - 2 * margin, widgetSize.height() - 2 * margin);
    // An empty rectangle tells the caller that there is nothing to draw; it also keeps an empty
    // sheet out of the scaling.
    if (sheetSize.isEmpty() || room.isEmpty())
        return {};
    const QSizeF drawn = sheetSize.scaled(room, Qt::KeepAspectRatio);
    return QRectF(QPointF((widgetSize.width() - drawn.width()) / 2, (widgetSize.height() - drawn.height()) / 2),
                  drawn);
}

PackagePreview::PackagePreview(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(200, 240);
}

void PackagePreview::SetPaper(const PackagePaper& paper)
{
    paper_ = paper;
    update();
}

// Both values are compared because two templates can share their cells and differ only in
// captions.
void PackagePreview::SetCells(const std::vector<TemplateCell>& cells, bool captions)
{
    if (cells == cells_ && captions == captions_)
        return;
    cells_ = cells;
    captions_ = captions;
    update();
}

void PackagePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QRectF sheet = SheetDrawnIn(size(), paper_.sheet);
    // Returning here also keeps the division below from meeting a sheet of zero width.
    if (sheet.isEmpty())
        return;
    // One scale serves both axes because the sheet keeps its proportions. Places are in
    // millimetres from the sheet's top left corner: on a 210 mm sheet drawn 105 pixels wide the
    // scale is 0.5, so a cell 20 mm in starts 10 pixels in.
    const double scale = sheet.width() / paper_.sheet.width();
    const auto onScreen = [&](const QRectF& millimetres) {
        return QRectF(sheet.topLeft() + millimetres.topLeft() * scale, millimetres.size() * scale);
    };
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(sheet);
    painter.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(onScreen(paper_.page));
    painter.setPen(QPen(QColor(40, 80, 160), 1));
    for (const TemplateCell& cell : cells_) {
        const QRectF place = onScreen(cell.place);
        painter.setBrush(QColor(170, 195, 235));
        painter.drawRect(place);
        // Dividing by 1 + CaptionShare makes the strip that share of what remains, not of the
        // whole side. Were the share 0.25, a cell 100 high and no wider would give 20 to the strip
        // and leave 80, and 20 is 0.25 of 80.
        if (captions_) {
            // The strip the name takes, as the page lays it under the picture.
            const double strip = std::max(place.width(), place.height()) * CaptionShare / (1 + CaptionShare);
            painter.fillRect(QRectF(place.left(), place.bottom() - strip, place.width(), strip),
                             QColor(120, 120, 120));
        }
    }
}

PicturePackageDialog::PicturePackageDialog(std::vector<PictureTemplate> templates, const PackagePaper& paper,
                                           bool hasCurrent, int placedPictures, const QStringList& faults,
                                           QWidget* parent)
    : QDialog(parent),
      templates_(std::move(templates)),
      paper_(paper),
      hasCurrent_(hasCurrent),
      placedPictures_(placedPictures)
{
    setObjectName(QStringLiteral("PicturePackageDialog"));
    setWindowTitle(QStringLiteral("Picture package"));

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("Templates"));
    for (const PictureTemplate& layout : templates_)
        list_->addItem(layout.name);
    list_->setMinimumWidth(240);

    preview_ = new PackagePreview(this);
    preview_->SetPaper(paper_);
    auto* paperLabel = new QLabel(
        paper_.name.isEmpty() ? QStringLiteral("The printer's page")
                              : QStringLiteral("%1, %2 × %3 mm")
                                    .arg(paper_.name)
                                    .arg(paper_.sheet.width(), 0, 'f', 1)
                                    .arg(paper_.sheet.height(), 0, 'f', 1),
        this);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("PackageMessage"));
    message_->setWordWrap(true);

    // Radio buttons exclude each other among those with the same parent, so each pair needs its
    // own group box; otherwise choosing a fit would clear the source.
    auto* sources = new QGroupBox(QStringLiteral("Pictures"), this);
    oneManyTimes_ = new QRadioButton(QStringLiteral("The &current picture in every cell"), sources);
    inOrder_ = new QRadioButton(QStringLiteral("The placed pictures in &order, one a cell"), sources);
    auto* sourceLayout = new QVBoxLayout(sources);
    sourceLayout->addWidget(oneManyTimes_);
    sourceLayout->addWidget(inOrder_);
    auto* fits = new QGroupBox(QStringLiteral("Each picture"), this);
    fillAndCut_ = new QRadioButton(QStringLiteral("&Fills its cell, cut to it"), fits);
    whole_ = new QRadioButton(QStringLiteral("Shows &whole in its cell"), fits);
    auto* fitLayout = new QVBoxLayout(fits);
    fitLayout->addWidget(fillAndCut_);
    fitLayout->addWidget(whole_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* right = new QVBoxLayout;
    right->addWidget(preview_, 1);
    right->addWidget(paperLabel);
    right->addWidget(message_);
    auto* top = new QHBoxLayout;
    top->addWidget(list_);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    auto* choices = new QHBoxLayout;
    choices->addWidget(sources);
    choices->addWidget(fits);
    layout->addLayout(choices);
    // Unreadable template files are only reported; they do not keep OK disabled.
    if (!faults.isEmpty()) {
        auto* notRead = new QLabel(QStringLiteral("Not read: ") + faults.join(QStringLiteral("; ")), this);
        notRead->setObjectName(QStringLiteral("TemplateFaults"));
        notRead->setWordWrap(true);
        layout->addWidget(notRead);
    }
    layout->addWidget(buttons);

    // Connected only once the preview, message, radio buttons and OK button exist, since the
    // handlers use them all. The fit buttons need no connection: neither the cells nor the OK
    // check depends on the fit.
    connect(list_, &QListWidget::currentRowChanged, this, [this] { ShowChosen(); });
    for (QRadioButton* button : {oneManyTimes_, inOrder_})
        connect(button, &QRadioButton::toggled, this, [this] { UpdateOk(); });
    if (!templates_.empty())
        list_->setCurrentRow(0);
    list_->setFocus();
    // With no templates no row is ever chosen and no signal comes, so this call is what puts up
    // the message and disables OK.
    ShowChosen();
}

int PicturePackageDialog::ChosenIndex() const { return list_->currentRow(); }

// The pointer leads into templates_, so it must not outlive the dialog. The list's row is -1 when
// nothing is chosen, which gives null.
const PictureTemplate* PicturePackageDialog::Chosen() const
{
    const int index = ChosenIndex();
    return index >= 0 && index < int(templates_.size()) ? &templates_[std::size_t(index)] : nullptr;
}

PackageFill PicturePackageDialog::Fill() const
{
    return inOrder_->isChecked() ? PackageFill::PicturesInOrder : PackageFill::OnePictureManyTimes;
}

PictureFit PicturePackageDialog::Fit() const
{
    return whole_->isChecked() ? PictureFit::WholePicture : PictureFit::FillAndCut;
}

// A change of row resets the fill and fit to the template's own, so SetFill and SetFit must come
// after this call to last.
void PicturePackageDialog::Choose(int index) { list_->setCurrentRow(index); }

void PicturePackageDialog::SetFill(PackageFill fill)
{
    (fill == PackageFill::PicturesInOrder ? inOrder_ : oneManyTimes_)->setChecked(true);
}

void PicturePackageDialog::SetFit(PictureFit fit)
{
    (fit == PictureFit::WholePicture ? whole_ : fillAndCut_)->setChecked(true);
}

// cells_ is replaced before the buttons are set, because SetFill can fire toggled and so run
// UpdateOk at once, which must not judge the previous template's cells.
void PicturePackageDialog::ShowChosen()
{
    const PictureTemplate* chosen = Chosen();
    cells_ = chosen ? CellsOnPaper(*chosen, paper_) : PackageCells{{}, QStringLiteral("There is no template.")};
    if (chosen) {
        // Each template starts with the way it is meant to be filled.
        SetFill(chosen->fill);
        SetFit(chosen->fit);
    }
    preview_->SetCells(cells_.cells, chosen && chosen->captions);
    // Called directly as well, since no toggled signal comes when the new template has the same
    // fill as the last.
    UpdateOk();
}

// The first problem found is the one shown: a template that does not fit the paper comes before a
// missing picture, as no choice of source could cure it.
void PicturePackageDialog::UpdateOk()
{
    QString problem = cells_.error;
    if (problem.isEmpty() && Fill() == PackageFill::OnePictureManyTimes && !hasCurrent_)
        problem = QStringLiteral("Click the picture that goes into every cell first.");
    if (problem.isEmpty() && Fill() == PackageFill::PicturesInOrder && placedPictures_ == 0)
        problem = QStringLiteral("Place the pictures first.");
    if (problem.isEmpty()) {
        const int cells = int(cells_.cells.size());
        message_->setStyleSheet(QString());
        message_->setText(Fill() == PackageFill::OnePictureManyTimes
                              ? QStringLiteral("%1 cells, the current picture in each.").arg(cells)
                              : QStringLiteral("%1 cells for %2 placed pictures.").arg(cells).arg(placedPictures_));
    } else {
        message_->setStyleSheet(QStringLiteral("color: #b00000;"));
        message_->setText(problem);
    }
    ok_->setEnabled(problem.isEmpty());
}
