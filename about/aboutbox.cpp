/*
 * Builds the about box once in the constructor and refills it each time the program shows it. The
 * four Create functions make the pages, and the picture and the Close button are then laid over
 * them. showEvent leads to FormShow, which asks ReadProgramVersion and ReadModuleVersion anew and
 * fills two sorted lists through AddModuleEntry. The visible ListBox1 and the hidden ListBox2 are
 * tied by row number alone, so a selected line finds its description only while both lists sort
 * alike.
 */
#include "about/aboutbox.h"

#include "about/AboutTexts.h"
#include "about/CompanionModules.h"
#include "controls/ExeButtn.h"
#include "controls/mbutton.h"
#include "platform/Launcher.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>

namespace {

constexpr QSize ClientSize(494, 324);
// Nine rows of 15 pixels take 135 of the list's 140.
constexpr int ModuleItemHeight = 15;

QLabel* WrappedLabel(QWidget* page, const QRect& geometry, Qt::Alignment alignment, const QString& text = {})
{
    auto* label = new QLabel(text, page);
    label->setGeometry(geometry);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    return label;
}

// A small picture button that shows its frame only under the pointer.
TMButton* PictureButton(QWidget* parent, const QRect& geometry, const QString& picture, int pictureSize,
                        const QString& hint)
{
    auto* button = new TMButton(parent);
    button->setGeometry(geometry);
    button->setBorder(false);
    button->setStretch(false);
    button->setBitmap(QIcon(picture).pixmap(pictureSize, pictureSize));
    button->setToolTip(hint);
    return button;
}

// A page painted in the window colour throughout, so that the picture
// buttons, which paint their own background in that colour, sit on it
// without a visible box.
QWidget* NewPage()
{
    // Made without a parent: addTab takes the page over, and with it the widgets placed on it.
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    return page;
}

QPlainTextEdit* ReadOnlyText(QWidget* page, const QRect& geometry, const QString& text)
{
    auto* memo = new QPlainTextEdit(text, page);
    memo->setGeometry(geometry);
    memo->setReadOnly(true);
    return memo;
}

}  // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent)
{
    // The pictures below come from this resource, so it is registered before the first QIcon names
    // one of them.
    Q_INIT_RESOURCE(about);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("About "));
    setModal(true);
    setFixedSize(ClientSize);

    // Both are called when the box is filled, not here, so a replacement put in before the box is
    // shown takes effect. It must not be empty, since calling an empty std::function throws.
    ReadProgramVersion = ProgramVersion;
    ReadModuleVersion = CompanionModuleVersion;

    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(QRect(QPoint(0, 0), ClientSize));
    PageControl1->addTab(CreateProgramPage(), QStringLiteral("Program"));
    PageControl1->addTab(CreateMakerPage(), QStringLiteral("Orvane"));
    PageControl1->addTab(CreateModulesPage(), QStringLiteral("DLLs"));
    PageControl1->addTab(CreateCopyrightsPage(), QStringLiteral("Copyrights"));

    // The large picture and "Close" stand over the right-hand part of
    // every page.
    MButton1 = new TMButton(this);
    // Siblings made later lie higher: created after PageControl1, the picture and the button stay
    // above whichever page is chosen.
    MButton1->setGeometry(336, 40, 145, 145);
    MButton1->setBorder(false);
    MButton1->setStretch(false);
    MButton1->setBitmap(QIcon(QStringLiteral(":/about/zolleta.svg")).pixmap(128, 128));
    Button1 = new QPushButton(QStringLiteral("Close"), this);
    Button1->setGeometry(372, 284, 75, 25);
    Button1->setDefault(true);

    AboutText.clear();
    ExeButton1->setIcon(QApplication::windowIcon());
    ExeButton1->setCaption(QGuiApplication::applicationDisplayName());

    connect(Button1, &QPushButton::clicked, this, &TAboutForm::Button1Click);
    connect(MButton2, &TMButton::clicked, this, &TAboutForm::MButton2Click);
    connect(MButton3, &TMButton::clicked, this, &TAboutForm::Button2Click);
    connect(MButton4, &TMButton::clicked, this, &TAboutForm::Button2Click);
    // Keys move the selection as a click does; both show the description.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TAboutForm::ListBox1Click);
}

QWidget* TAboutForm::CreateProgramPage()
{
    QWidget* page = NewPage();
    ExeButton1 = new TExeButton(page);
    ExeButton1->setGeometry(24, 24, 104, 40);
    ExeButton1->setDown(true);
    ExeButton1->setAuto(true);
    Label2 = WrappedLabel(page, QRect(24, 76, 280, 17), Qt::AlignLeft | Qt::AlignVCenter);
    Label1 = WrappedLabel(page, QRect(24, 100, 225, 185), Qt::AlignLeft | Qt::AlignTop);
    return page;
}

QWidget* TAboutForm::CreateMakerPage()
{
    QWidget* page = NewPage();
    Memo3 = ReadOnlyText(page, QRect(16, 16, 300, 180), about::MakerText);
    // The frame, the viewport's fill and the text background are all taken away so that the page's
    // own colour shows behind the text.
    Memo3->setFrameShape(QFrame::NoFrame);
    Memo3->viewport()->setAutoFillBackground(false);
    Memo3->setBackgroundVisible(false);
    Memo3->setStyleSheet(QStringLiteral("background: transparent;"));
    Memo3->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    Memo3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MButton2 = PictureButton(page, QRect(80, 210, 49, 41), QStringLiteral(":/about/contact.svg"), 32,
                             QStringLiteral("Contact"));
    MButton3 = PictureButton(page, QRect(200, 210, 49, 41), QStringLiteral(":/about/website.svg"), 32,
                             QStringLiteral("Visit the Orvane Website"));
    return page;
}

QWidget* TAboutForm::CreateModulesPage()
{
    QWidget* page = NewPage();
    Label11 = WrappedLabel(page, QRect(8, 4, 316, 42), Qt::AlignHCenter | Qt::AlignTop, about::ModulesIntro);

    ListBox1 = new QListWidget(page);
    ListBox1->setGeometry(8, 48, 316, 140);
    // Both lists sort by text. Their entries begin with the same name, and no listed name is the
    // start of another, so a line and its description land on the same row.
    ListBox1->setSortingEnabled(true);
    QFont fixedPitch(QStringLiteral("Courier New"));
    // ModuleFiller lines up the hyphens by counting characters, which works only in a fixed-pitch
    // font. The hint asks for another such font where Courier New is absent.
    fixedPitch.setStyleHint(QFont::Monospace);
    fixedPitch.setFixedPitch(true);
    fixedPitch.setPixelSize(11);
    ListBox1->setFont(fixedPitch);
    QPalette buttonFace = ListBox1->palette();
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    ListBox1->setPalette(buttonFace);

    Label3 = WrappedLabel(page, QRect(8, 194, 217, 57), Qt::AlignCenter, about::ModulesHint);
    MButton4 = PictureButton(page, QRect(250, 200, 49, 41), QStringLiteral(":/about/website.svg"), 32,
                             QStringLiteral("Visit the Orvane Website"));
    Label12 = WrappedLabel(page, QRect(8, 256, 316, 34), Qt::AlignHCenter | Qt::AlignTop, about::ModulesUpdate);

    ListBox2 = new QListWidget(page);
    ListBox2->setSortingEnabled(true);
    ListBox2->hide();
    return page;
}

QWidget* TAboutForm::CreateCopyrightsPage()
{
    QWidget* page = NewPage();
    Memo2 = ReadOnlyText(page, QRect(8, 8, 316, 284), about::TermsOfUse);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return page;
}

void TAboutForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored;
    // refilling then would drop the selection.
    if (!event->spontaneous())
        FormShow();
}

void TAboutForm::FormShow()
{
    // A free area of 1920 by 1080 pixels starting at 0, 0 has its centre at 959, 539, which puts
    // the box's corner at 712, 377.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));

    if (const auto version = ReadProgramVersion())
        Label2->setText(QStringLiteral("Version ") + VersionText(*version));
    Label1->setText(AboutText);
    // The box lives on between showings, so the entries of the last one go first; without this
    // each About would add nine more.
    ListBox1->clear();
    ListBox2->clear();
    for (const CompanionModule& module : CompanionModules())
        AddModuleEntry(module.name, module.description);
}

void TAboutForm::AddModuleEntry(const QString& name, const QString& description)
{
    auto* line = new QListWidgetItem(ModuleLine(name, ReadModuleVersion(name)));
    line->setSizeHint(QSize(0, ModuleItemHeight));
    // Every line needs its description added in the same call, or the rows of the two lists drift
    // apart.
    ListBox1->addItem(line);
    ListBox2->addItem(description);
}

void TAboutForm::ListBox1Click()
{
    for (int row = 0; row < ListBox1->count(); ++row) {
        // With nothing selected, as after clear(), the loop ends without a match and Label3 keeps
        // its text.
        if (ListBox1->item(row)->isSelected()) {
            if (const QListWidgetItem* description = ListBox2->item(row))
                Label3->setText(description->text() + QLatin1Char(' '));
            return;
        }
    }
}

void TAboutForm::Button1Click() { close(); }

// Serves the website buttons on two pages, MButton3 and MButton4. Closing ends the modal exec()
// that showed the box.
void TAboutForm::Button2Click()
{
    platform::OpenDocument(about::WebAddress);
    close();
}

void TAboutForm::MButton2Click()
{
    platform::OpenDocument(about::MailAddress);
    close();
}
