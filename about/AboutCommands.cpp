#include "about/AboutTexts.h"
#include "about/WorkerWalls.h"
#include "about/aboutbox.h"
#include "app/Unit1.h"
#include "orvimg/orvimg.h"
#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "platform/StayOnTop.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

void TForm1::About1Click(QObject*)
{
    const platform::NormalStyleWhileBusy normalStyle(this);
    AboutForm->AboutText = about::ProgramDescription + QStringLiteral("\n\n")
        + WorkerWallsText(QString::fromLatin1(_WorkerWalls()));
    AboutForm->exec();
}

namespace {

// The window's one timer for the guide's opening, a child of the window.
constexpr char GuideOpeningName[] = "guideOpening";

// Ends the guide's opening: the cursor and the status line are the page's
// again.
void EndGuideOpening(TForm1& form, QTimer& opening)
{
    if (!opening.isActive())
        return;
    opening.stop();
    QApplication::restoreOverrideCursor();
    form.UpdateStatus();
}

}  // namespace

// The guide opens beside the main window, which stays on top as it is. The
// desktop's opener would only complain on a terminal about a missing file,
// so Help says it itself. A PDF viewer can take seconds to come up: while
// it does, the status line and the cursor say so, and a second Help starts
// no second viewer.
void TForm1::Help1Click(QObject*)
{
    const QString guide = Files.ProgramFolder + about::GuideFileName;
    if (!QFileInfo(guide).isFile()) {
        platform::ShowMessage(about::GuideMissingText(guide), QStringLiteral("Zolleta"), platform::MessageIcon::Error,
                              platform::MessageButtons::Ok);
        return;
    }
    auto* opening = findChild<QTimer*>(QLatin1String(GuideOpeningName), Qt::FindDirectChildrenOnly);
    if (opening && opening->isActive())
        return;
    if (!platform::OpenDocument(guide))
        return;
    if (!opening) {
        opening = new QTimer(this);
        opening->setObjectName(QLatin1String(GuideOpeningName));
        opening->setSingleShot(true);
        // The opening ends with its time, or as soon as the viewer's window
        // takes the focus from this one.
        connect(opening, &QTimer::timeout, this, [this, opening] {
            QApplication::restoreOverrideCursor();
            UpdateStatus();
        });
        connect(qApp, &QGuiApplication::applicationStateChanged, opening, [this, opening](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                EndGuideOpening(*this, *opening);
        });
    }
    // The arrow with the hourglass: the window still takes clicks.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    Label6->setText(about::GuideOpeningText);
    Label6->setToolTip(QString());
    opening->start(about::GuideOpeningMs);
}
