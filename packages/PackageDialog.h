// The "Picture package" dialog: the templates, each with a drawing of its
// cells on the chosen paper, where the pictures come from and how they go
// into their cells. It only chooses; the window fills the page.
#pragma once

#include "packages/PictureTemplate.h"

#include <QDialog>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <vector>

class QButtonGroup;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

// Where a sheet of sheetSize is drawn in a widget of widgetSize: as large
// as fits with a margin, centred, in its own proportions.
[[nodiscard]] QRectF SheetDrawnIn(QSizeF widgetSize, QSizeF sheetSize, double margin = 8.0);

// The drawing of a template's cells on the sheet: the sheet white, the
// page it prints on outlined, each cell shaded, with the strip its caption
// takes.
class PackagePreview : public QWidget {
    Q_OBJECT

public:
    explicit PackagePreview(QWidget* parent = nullptr);

    void SetPaper(const PackagePaper& paper);
    void SetCells(const std::vector<TemplateCell>& cells, bool captions);
    [[nodiscard]] const std::vector<TemplateCell>& Cells() const { return cells_; }

    [[nodiscard]] QSize sizeHint() const override { return {260, 320}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PackagePaper paper_;
    std::vector<TemplateCell> cells_;
    bool captions_ = false;
};

class PicturePackageDialog : public QDialog {
    Q_OBJECT

public:
    // templates to choose from, laid on paper; whether a current picture
    // and how many placed pictures there are, for the sources they allow;
    // faults: the user's template files that could not be read.
    PicturePackageDialog(std::vector<PictureTemplate> templates, const PackagePaper& paper, bool hasCurrent,
                         int placedPictures, const QStringList& faults, QWidget* parent = nullptr);

    [[nodiscard]] int ChosenIndex() const;
    [[nodiscard]] const PictureTemplate* Chosen() const;
    [[nodiscard]] PackageFill Fill() const;
    [[nodiscard]] PictureFit Fit() const;
    // The chosen template's cells on the paper, or why it does not fit.
    [[nodiscard]] const PackageCells& CellsOfChosen() const { return cells_; }

    void Choose(int index);
    void SetFill(PackageFill fill);
    void SetFit(PictureFit fit);
    [[nodiscard]] QPushButton* OkButton() const { return ok_; }
    [[nodiscard]] QLabel* MessageLabel() const { return message_; }
    [[nodiscard]] PackagePreview* Preview() const { return preview_; }

private:
    void ShowChosen();
    void UpdateOk();

    std::vector<PictureTemplate> templates_;
    PackagePaper paper_;
    bool hasCurrent_;
    int placedPictures_;
    PackageCells cells_;

    QListWidget* list_ = nullptr;
    PackagePreview* preview_ = nullptr;
    QLabel* message_ = nullptr;
    QRadioButton* oneManyTimes_ = nullptr;
    QRadioButton* inOrder_ = nullptr;
    QRadioButton* fillAndCut_ = nullptr;
    QRadioButton* whole_ = nullptr;
    QPushButton* ok_ = nullptr;
};
