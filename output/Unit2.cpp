/*
 * Shows a modal dialog for a paper colour and a size factor, and works out the output size from
 * that factor. The spin box writes its value to the hidden edit box, whose change of text
 * recalculates the scaled size and the label. OutputWidth and OutputHeight are the base of that
 * calculation and also receive its result, but only after OK. Button1Click sets OkPressed for
 * this, and done lets FormClose copy the size before the dialog closes.
 */
#include "output/Unit2.h"

#include "controls/NumEdit.h"
#include "output/ColourSample.h"

#include <QColorDialog>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <limits>

QSize ScaledOutputSize(int factor, int baseWidth, int baseHeight)
{
    // The factor counts tenths: 15 on a base of 800 gives 1200. The product is formed in 64 bits
    // and clamped before it is narrowed, so a large base cannot overflow int. The division drops
    // the fraction, so 15 on 3 gives 4.
    const auto scale = [factor](int base) {
        const qint64 scaled = qint64(factor) * base / 10;
        return int(std::clamp<qint64>(scaled, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    return QSize(scale(baseWidth), scale(baseHeight));
}

TForm2::TForm2(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Send Print Page to Brushwick as Image"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(311, 137);
    setModal(true);

    Panel4 = new QFrame(this);
    // Uses the size fixed above, so setFixedSize has to come first for the panel to fill the
    // dialog.
    Panel4->setGeometry(rect());
    Panel4->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel4->setLineWidth(2);

    GroupBox1 = new QGroupBox(QStringLiteral("Paper Colour"), Panel4);
    GroupBox1->setGeometry(8, 8, 145, 65);
    Shape1 = new TColourSample(GroupBox1);
    Shape1->setGeometry(8, 24, 57, 25);
    Button3 = new QPushButton(QStringLiteral("Change"), GroupBox1);
    Button3->setGeometry(72, 24, 57, 25);

    GroupBox2 = new QGroupBox(QStringLiteral("Image Size"), Panel4);
    GroupBox2->setGeometry(160, 8, 145, 65);
    Label1 = new QLabel(GroupBox2);
    Label1->setGeometry(4, 24, 88, 21);
    Label1->setAlignment(Qt::AlignCenter);
    // The size selector shows its factor; the hidden edit box carries it
    // to the size calculation.
    NumEdit1 = new TNumEdit(GroupBox2);
    NumEdit1->setGeometry(88, 24, 33, 21);
    NumEdit1->setMin(-1000);
    NumEdit1->setMax(1000);
    NumEdit1->setAllowDecimal(false);
    NumEdit1->hide();
    UpDown1 = new QSpinBox(GroupBox2);
    UpDown1->setGeometry(94, 24, 45, 21);
    UpDown1->setRange(1, 100);
    UpDown1->setSingleStep(1);
    UpDown1->setWrapping(false);

    Button1 = new QPushButton(QStringLiteral("OK"), Panel4);
    Button1->setGeometry(8, 104, 73, 25);
    Button2 = new QPushButton(QStringLiteral("Cancel"), Panel4);
    Button2->setGeometry(224, 104, 81, 25);
    // Enter and Escape act on neither button.
    for (QPushButton* button : {Button1, Button2, Button3}) {
        // Push buttons in a QDialog are auto-default from the start, so clearing the default alone
        // would still let Enter press one.
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    ColorDialog1 = new QColorDialog(this);

    // One starting factor for the selector and the field it writes.
    UpDown1->setValue(StartingFactor);
    NumEdit1->setNumber(StartingFactor);

    // Connected only after the starting values are set, so nothing is calculated during
    // construction; the label gets its text when FormShow runs.
    connect(UpDown1, &QSpinBox::valueChanged, this,
            [this](int value) { NumEdit1->setText(QString::number(value)); });
    connect(NumEdit1, &QLineEdit::textChanged, this, &TForm2::NumEdit1Change);
    connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    hide();
}

QColor TForm2::PaperColour() const { return Shape1->BrushColor(); }

void TForm2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and must not start the dialog afresh.
    if (!event->spontaneous())
        FormShow();
}

void TForm2::FormShow()
{
    // Clears the answer of the last showing. Left at 1, it would make a later Cancel count as OK,
    // both in FormClose and in the result of done.
    OkPressed = 0;
    // The output size may have changed since the last showing while the factor did not, and then
    // no change of text would trigger the calculation.
    NumEdit1Change();
}

void TForm2::NumEdit1Change()
{
    const int factor = int(NumEdit1->Number());
    const QSize scaled = ScaledOutputSize(factor, OutputWidth, OutputHeight);
    ScaledWidth = scaled.width();
    ScaledHeight = scaled.height();
    Label1->setText(QStringLiteral("%1 x %2").arg(ScaledWidth).arg(ScaledHeight));
}

void TForm2::Button3Click()
{
    // Cancel keeps the colour the chooser was given.
    ColorDialog1->setCurrentColor(Shape1->BrushColor());
    if (ColorDialog1->exec() == QDialog::Accepted)
        Shape1->setBrushColor(ColorDialog1->selectedColor());
}

void TForm2::Button1Click()
{
    // Has to be set before done, which reads it both directly and through FormClose.
    OkPressed = 1;
    done(QDialog::Accepted);
}

void TForm2::Button2Click() { done(QDialog::Rejected); }

void TForm2::FormClose()
{
    if (OkPressed == 1) {
        OutputHeight = ScaledHeight;
        OutputWidth = ScaledWidth;
    }
}

void TForm2::done(int result)
{
    // Every way out (the buttons, the close box) passes here.
    FormClose();
    // After OK the result is Accepted whatever was passed in, so it agrees with the size FormClose
    // has just copied.
    QDialog::done(OkPressed == 1 ? QDialog::Accepted : result);
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    // QDialog's own handler would reject the dialog on Escape, so the key is taken here and not
    // passed on.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
