#include "about/AboutTexts.h"
#include "about/WorkerWalls.h"
#include "about/aboutbox.h"
#include "app/Unit1.h"
#include "orvimg/orvimg.h"
#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "platform/StayOnTop.h"

#include <QFileInfo>

void TForm1::About1Click(QObject*)
{
    const platform::NormalStyleWhileBusy normalStyle(this);
    AboutForm->AboutText = about::ProgramDescription + QStringLiteral("\n\n")
        + WorkerWallsText(QString::fromLatin1(_WorkerWalls()));
    AboutForm->exec();
}

// The guide opens beside the main window, which stays on top as it is. The
// desktop's opener would only complain on a terminal about a missing file,
// so Help says it itself.
void TForm1::Help1Click(QObject*)
{
    const QString guide = Files.ProgramFolder + about::GuideFileName;
    if (!QFileInfo(guide).isFile()) {
        platform::ShowMessage(about::GuideMissingText(guide), QStringLiteral("Zolleta"), platform::MessageIcon::Error,
                              platform::MessageButtons::Ok);
        return;
    }
    platform::OpenDocument(guide);
}
