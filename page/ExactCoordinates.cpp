#include "page/ExactCoordinates.h"

#include "app/Unit1.h"
#include "controls/NumEdit.h"
#include "page/ImageSlots.h"
#include "page/PaperFrame.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <algorithm>
#include <cmath>

QPoint EditorPlacement(QRect frame, QSize page, QSize panel)
{
    int left = std::min(frame.left(), page.width() - panel.width());
    int top = std::min(frame.top(), page.height() - panel.height());
    if (top < 0)
        top = 0;
    if (left < 0)
        left = 0;
    return QPoint(left, top);
}

QRect PaperFromFields(QRect paper, double left, double top, double width, double height, bool millimetres,
                      double previewScale)
{
    const auto micrometres = [millimetres](double value) {
        return std::round(MicrometresOfUnit(value, millimetres));
    };
    const double typedWidth = micrometres(width);
    const QRect placed = BoundedPaperFrame(micrometres(left), micrometres(top), typedWidth, micrometres(height));
    paper.moveTopLeft(placed.topLeft());
    // Half a preview pixel is allowed for, as a width shown for ten whole
    // pixels may be typed a little short of them.
    const double step = MicrometresPerPreviewPixel(previewScale);
    if (typedWidth + step / 2 > SmallestTypedWidth * step)
        paper.setSize(placed.size());
    return paper;
}

EditorFields FieldsOfPaper(const QRect& paper, bool millimetres)
{
    return {UnitOfMicrometres(paper.x(), millimetres), UnitOfMicrometres(paper.y(), millimetres),
            UnitOfMicrometres(paper.width(), millimetres), UnitOfMicrometres(paper.height(), millimetres)};
}

EditorKey EditorKeyRole(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (held != Qt::NoModifier)
        return EditorKey::Type;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return EditorKey::Apply;
    case Qt::Key_Escape: return EditorKey::Close;
    default: return EditorKey::Type;
    }
}

int SlotStillShown(const EditedPicture& shown, const SlotArray& slots)
{
    if (shown.slot < 0 || shown.slot >= SlotCount)
        return -1;
    const ImageSlot& slot = slots[std::size_t(shown.slot)];
    const StoredPictureRef picture = shown.picture.lock();
    return slot.InUse && slot.Frame && picture && slot.Stored == picture ? shown.slot : -1;
}

namespace {

TNumEdit* AddField(QWidget* panel, int x, int y, double minimum, double number)
{
    auto* field = new TNumEdit(panel);
    field->setGeometry(x, y, 49, 21);
    field->setAllowDecimal(true);
    field->setNumber(number);
    field->setMin(minimum);
    field->setMax(1000);
    return field;
}

// The caption of field: a screen reader reads it as the field's name.
QLabel* AddLabel(QWidget* panel, const QString& caption, int x, int y, QWidget* field)
{
    auto* label = new QLabel(caption, panel);
    label->setBuddy(field);
    field->setAccessibleName(caption);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// A caption whose right edge lies at x.
void AddLabelEndingAt(QWidget* panel, const QString& caption, int x, int y, QWidget* field)
{
    QLabel* label = AddLabel(panel, caption, x, y, field);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->move(x - label->width(), y);
}

QPushButton* AddButton(QWidget* panel, const QString& caption, int x, int y)
{
    auto* button = new QPushButton(caption, panel);
    button->setGeometry(x, y, 57, 17);
    return button;
}

}  // namespace

void TForm1::CreateExactCoordinatesEditor()
{
    Panel3 = new QFrame(Panel1);
    Panel3->setGeometry(0, 0, 201, 89);
    Panel3->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    // The page is white; the editor keeps the colour of the window's controls.
    Panel3->setAutoFillBackground(true);
    QPalette face = Panel3->palette();
    face.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    Panel3->setPalette(face);
    // A click or right click on the editor's own background belongs to the
    // editor, not to the page beneath, which would deselect and close it.
    Panel3->setAttribute(Qt::WA_NoMousePropagation);
    Panel3->setContextMenuPolicy(Qt::PreventContextMenu);

    NumEdit1 = AddField(Panel3, 8, 8, -1000, 0);
    AddLabel(Panel3, QStringLiteral("Top"), 64, 8, NumEdit1);
    NumEdit2 = AddField(Panel3, 8, 32, -1000, 0);
    AddLabel(Panel3, QStringLiteral("Left"), 64, 32, NumEdit2);
    NumEdit3 = AddField(Panel3, 136, 8, 0.5, 1);
    AddLabelEndingAt(Panel3, QStringLiteral("Width"), 129, 8, NumEdit3);
    NumEdit4 = AddField(Panel3, 136, 32, 0.125, 1);
    NumEdit4->setEnabled(false);
    AddLabelEndingAt(Panel3, QStringLiteral("Height"), 129, 32, NumEdit4);

    Label5 = new QLabel(Panel3);
    Label5->setGeometry(64, 64, 65, 13);
    Label5->setAlignment(Qt::AlignCenter);

    Button1 = AddButton(Panel3, QStringLiteral("Ok"), 8, 64);
    Button2 = AddButton(Panel3, QStringLiteral("Cancel"), 128, 64);

    connect(NumEdit3, &QLineEdit::textChanged, this, [this] { NumEdit3Change(NumEdit3); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
    Panel3->hide();
}

void TForm1::SpeedButton8Click(QObject*)
{
    if (Page.CurrentImage == -1)
        return;
    const QRect frame = Page.SlotTable[Page.CurrentImage].Frame->geometry();
    Panel3->move(EditorPlacement(frame, Panel1->size(), Panel3->size()));
    Panel3->show();
    Panel3->raise();
    ShowInEditor(Page.CurrentImage);
    // Typing goes straight into the first field and replaces what it shows.
    NumEdit1->setFocus(Qt::OtherFocusReason);
    NumEdit1->selectAll();
}

bool TForm1::EditorHolds(const QWidget* widget) const
{
    return Panel3 && widget && Panel3->isAncestorOf(widget);
}

void TForm1::EditorKeyDown(QWidget* focused, EditorKey role)
{
    // Return on Cancel is the Cancel of a dialog's focused button, not Ok.
    if (role == EditorKey::Close || (role == EditorKey::Apply && focused == Button2))
        Button2Click(Button2);
    else if (role == EditorKey::Apply)
        Button1Click(Button1);
}

void TForm1::CloseExactCoordinatesEditor()
{
    // A field of the hidden editor would take the keys with it: they go
    // back to the page, where they move and size the current picture.
    if (!Panel3)
        return;
    const bool focusInside = EditorHolds(focusWidget());
    Panel3->hide();
    if (focusInside)
        ScrollBox1->setFocus(Qt::OtherFocusReason);
}

void TForm1::ShowInEditor(int index)
{
    const ImageSlot& slot = Page.SlotTable[index];
    EditorShows = {index, slot.Stored};
    const EditorFields fields = FieldsOfPaper(slot.Paper, SpeedButton9()->isChecked());
    Label5->setText(QStringLiteral("Image %1").arg(index + 1));
    // The width goes first: its change fills the height from the proportions,
    // which the frame's own height then replaces.
    NumEdit3->setNumber(fields.width);
    NumEdit4->setNumber(fields.height);
    NumEdit2->setNumber(fields.left);
    NumEdit1->setNumber(fields.top);
}

void TForm1::FollowCurrentPictureWithEditor()
{
    // Hidden, not merely unseen: the window may be minimised.
    if (!Panel3 || Panel3->isHidden())
        return;
    const int current = Page.CurrentImage;
    if (current < 0 || current >= SlotCount || !Page.SlotTable[current].InUse || !Page.SlotTable[current].Frame) {
        CloseExactCoordinatesEditor();
        return;
    }
    // The panel stays where the user has it: only what it shows changes. A
    // move of the picture it shows does not fill it again, so that Ok puts
    // a dragged picture back at the values shown.
    if (SlotStillShown(EditorShows, Page.SlotTable) != current)
        ShowInEditor(current);
}

void TForm1::NumEdit3Change(QObject*)
{
    const int index = SlotStillShown(EditorShows, Page.SlotTable);
    if (index == -1)
        return;
    NumEdit4->setNumber(NumEdit3->Number() / Page.SlotTable[index].WidthToHeight);
}

void TForm1::Button1Click(QObject*)
{
    // Only ever the picture the fields were filled for: one that has gone
    // meanwhile takes nothing with it.
    const int index = SlotStillShown(EditorShows, Page.SlotTable);
    if (index == -1) {
        CloseExactCoordinatesEditor();
        return;
    }
    const double left = NumEdit2->Number();
    const double top = NumEdit1->Number();
    const double width = NumEdit3->Number();
    const double height = NumEdit4->Number();
    CloseExactCoordinatesEditor();
    const PageChange change(*this);
    ImageSlot& slot = Page.SlotTable[index];
    SetSlotPaper(slot,
                 PaperFromFields(slot.Paper, left, top, width, height, SpeedButton9()->isChecked(),
                                 Geometry.PreviewScale),
                 Geometry.PreviewScale);
    UpdateStatus();
}

void TForm1::Button2Click(QObject*) { CloseExactCoordinatesEditor(); }
