// Shows the program's own controls in one window so that a person can look
// at them and try them: the two rulers and the grid as the page preview
// uses them, the numeric boxes of the coordinates panel, picture buttons and
// a program button. With --grab FILE it saves a picture of the window and
// ends.

#include "controls/ExeButtn.h"
#include "controls/NumEdit.h"
#include "controls/graphp.h"
#include "controls/mbutton.h"
#include "controls/ruler.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

// Draws a disc with a white bar across its middle. The 3 pixel inset leaves room for the outline,
// half of whose 2 pixel width falls outside the ellipse. With size 28 the disc spans 3 to 25 and
// the bar runs from 8.4 to 19.6 at height 14.
QPixmap samplePicture(const QColor& colour, int size)
{
    QPixmap picture(size, size);
    // A new QPixmap holds undefined pixels, so it must be filled before painting; the corners
    // outside the disc stay transparent.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(QPen(colour.darker(160), 2));
    painter.drawEllipse(QRectF(3, 3, size - 6, size - 6));
    painter.setPen(QPen(Qt::white, 3));
    painter.drawLine(QPointF(size * 0.3, size * 0.5), QPointF(size * 0.7, size * 0.5));
    return picture;
}

QFont rulerFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(7);
    return font;
}

void setUpRuler(TRuler* ruler, bool horizontal)
{
    ruler->setHorizontal(horizontal);
    // The top ruler begins at the window's left edge, 20 pixels before the page, so it gets a
    // start of 20. The left ruler is itself placed at y 20, level with the page, and needs none.
    ruler->setStart(horizontal ? 20 : 0);
    ruler->setTickSpacing(5);
    ruler->setMidTicks(4);
    ruler->setBigTicks(8);
    ruler->setTickSize(5);
    ruler->setBigSize(9);
    ruler->setMidSize(8);
    ruler->setFont(rulerFont());
}

// Puts a caption at x and its box 50 pixels further right, both owned by the parent. The 18 pixel
// label sits 3 lower to centre on the 24 pixel box. The box is returned so that the caller can
// connect it.
TNumEdit* addNumberBox(QWidget* parent, const QString& caption, int x, int y, double number, double min)
{
    auto* label = new QLabel(caption, parent);
    label->setGeometry(x, y + 3, 48, 18);
    auto* box = new TNumEdit(parent);
    box->setGeometry(x + 50, y, 60, 24);
    box->setAllowDecimal(true);
    box->setAllowMinus(true);
    box->setMax(1000);
    box->setMin(min);
    box->setNumber(number);
    return box;
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Declared after the application, so it is destroyed first, taking its child widgets and menus
    // with it.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Zolleta controls"));
    window.resize(700, 420);

    auto* topRuler = new TRuler(&window);
    topRuler->setGeometry(0, 0, 450, 20);
    setUpRuler(topRuler, true);
    auto* leftRuler = new TRuler(&window);
    leftRuler->setGeometry(0, 20, 20, 373);
    setUpRuler(leftRuler, false);

    auto* page = new QWidget(&window);
    page->setGeometry(20, 20, 430, 373);
    QPalette white = page->palette();
    white.setColor(QPalette::Window, Qt::white);
    page->setPalette(white);
    // A plain child widget does not paint its own background, so without this the white palette
    // would not show.
    page->setAutoFillBackground(true);
    auto* grid = new TGraphPaper(page);
    grid->setGeometry(page->rect());
    grid->setMidColor(SystemColor::BtnFace);
    grid->setMidSpacing(10);
    grid->setTickSpacing(40);
    auto* gridMenu = new QMenu(&window);
    gridMenu->addAction(QStringLiteral("Align to Grid"));
    grid->setPopupMenu(gridMenu);

    auto* status = new QLabel(&window);
    status->setGeometry(470, 385, 220, 20);
    QObject::connect(grid, &TCustomControl::clicked, status, [status] { status->setText(QStringLiteral("grid clicked")); });
    QObject::connect(topRuler, &TCustomControl::clicked, status,
                     [status] { status->setText(QStringLiteral("ruler clicked")); });

    addNumberBox(&window, QStringLiteral("Top"), 470, 10, 1.25, -1000);
    addNumberBox(&window, QStringLiteral("Left"), 470, 40, -0.5, -1000);
    TNumEdit* widthBox = addNumberBox(&window, QStringLiteral("Width"), 470, 70, 3, 0.5);
    TNumEdit* heightBox = addNumberBox(&window, QStringLiteral("Height"), 470, 100, 2, 0.125);
    heightBox->setEnabled(false);
    // Connected after the starting values are set, so only later changes recompute the height: a
    // width of 6 gives 4. The link runs one way, and disabling the height box stops typing but not
    // this call.
    QObject::connect(widthBox, &QLineEdit::textChanged, heightBox,
                     [widthBox, heightBox] { heightBox->setNumber(widthBox->Number() / 1.5); });

    auto* rocker = new TMButton(&window);
    rocker->setGeometry(470, 140, 49, 41);
    rocker->setRockerLR(true);
    rocker->setStretch(false);
    rocker->setBitmap(samplePicture(QColor(0x30, 0x80, 0xd0), 28));
    rocker->setToolTip(QStringLiteral("Rocker: press either half"));

    auto* latching = new TMButton(&window);
    latching->setGeometry(530, 140, 49, 41);
    latching->setLatch(true);
    latching->setBitmap(samplePicture(QColor(0x40, 0xa0, 0x40), 32));
    latching->setToolTip(QStringLiteral("Latching, stretched picture"));

    auto* flat = new TMButton(&window);
    flat->setGeometry(590, 140, 49, 41);
    flat->setBorder(false);
    flat->setStretch(false);
    flat->setBitmap(samplePicture(QColor(0xd0, 0x60, 0x30), 28));
    auto* dropDown = new QMenu(&window);
    dropDown->addAction(QStringLiteral("Contact"));
    dropDown->addAction(QStringLiteral("Visit the Orvane Website"));
    flat->setDropDownMenu(dropDown);
    flat->setToolTip(QStringLiteral("Flat, with a drop-down menu"));

    auto* program = new TExeButton(&window);
    program->move(470, 200);
    program->setAuto(true);
    program->setFileName(QCoreApplication::applicationFilePath());

    // Gets its icon and caption directly instead of a file name.
    auto* badge = new TExeButton(&window);
    badge->move(470, 250);
    badge->setDown(true);
    badge->setAuto(true);
    badge->setIcon(QIcon(samplePicture(QColor(0x90, 0x50, 0xc0), 32)));
    badge->setCaption(QStringLiteral("Zolleta Brush Edition"));

    auto* small = new TExeButton(&window);
    small->move(470, 300);
    small->setAuto(true);
    small->setLargeIcon(false);
    small->setFileName(QStringLiteral("/etc/hostname"));

    window.show();

    const QStringList arguments = app.arguments();
    const qsizetype grabAt = arguments.indexOf(QStringLiteral("--grab"));
    // With --grab as the last argument there is no file to write, so the window just stays open.
    if (grabAt >= 0 && grabAt + 1 < arguments.size()) {
        const QString target = arguments[grabAt + 1];
        // The timer can fire only once exec() runs, which gives the window half a second to appear
        // and paint. The target is captured by copy because it is local to this block; the window
        // outlives the event loop, so a reference will do.
        QTimer::singleShot(500, &window, [&window, target] {
            window.grab().save(target);
            QApplication::quit();
        });
    }
    return app.exec();
}
