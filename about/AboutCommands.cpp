#include "about/AboutTexts.h"
#include "about/aboutbox.h"
#include "app/Unit1.h"
#include "platform/Launcher.h"
#include "platform/StayOnTop.h"

void TForm1::About1Click(QObject*)
{
    const platform::NormalStyleWhileBusy normalStyle(this);
    AboutForm->AboutText = about::ProgramDescription;
    AboutForm->exec();
}

// The guide opens beside the main window, which stays on top as it is.
void TForm1::Help1Click(QObject*)
{
    platform::OpenDocument(Files.ProgramFolder + QStringLiteral("ZolletaGuide.pdf"));
}
