#include "app/Unit1.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

void TForm1::CreatePagePreview()
{
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel2 = new QFrame(client);
    Panel2->setFixedHeight(25);
    ScrollBox1 = new QScrollArea(client);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    layout->addWidget(Panel2);
    layout->addWidget(ScrollBox1);
    ScrollContent = new QWidget;
    Panel1 = new QFrame(ScrollContent);
    Panel1->setGeometry(20, 20, 320, 424);
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);
    ScrollContent->resize(360, 464);
    ScrollBox1->setWidget(ScrollContent);
    setCentralWidget(client);
}

void TForm1::SpeedButton9Click(QObject*)
{
    FitPageToPrinter();
    UpdateStatus();
}

void TForm1::FitPageToPrinter() {}
void TForm1::SyncPrinterName() {}

void TForm1::UpdateStatus()
{
    setWindowTitle(QString::asprintf(".Zolleta : %.0fx%.0f dpi ", PrinterDpiX, PrinterDpiY));
}
