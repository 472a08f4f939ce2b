#include "app/PrinterStateWatch.h"
#include "app/PrinterStatus.h"
#include "app/Unit1.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

QString Tooltip(const platform::PrinterState& state)
{
    QStringList lines;
    for (const platform::PrinterMarker& marker : state.markers)
        if (marker.level >= 0)
            lines.append(QStringLiteral("%1: %2%").arg(marker.name).arg(marker.level));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

void TForm1::CreatePrinterStateLabel()
{
    // It stands at the right end of the status label, over it, so that the
    // label's own text stays centred on the window.
    PrinterStateLabel = new QLabel(Label6);
    PrinterStateLabel->setObjectName(QStringLiteral("PrinterStateLabel"));
    PrinterStateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PrinterStateLabel->setAutoFillBackground(true);
    PrinterStateLabel->hide();
    auto* row = new QHBoxLayout(Label6);
    row->setContentsMargins(0, 0, 4, 0);
    row->addStretch(1);
    row->addWidget(PrinterStateLabel);

    PrinterWatch = new PrinterStateWatch(this);
    connect(PrinterWatch, &PrinterStateWatch::Changed, this, &TForm1::ShowPrinterState);
}

void TForm1::ShowPrinterState(const platform::PrinterState& state)
{
    const QString text = DescribePrinterState(state);
    PrinterStateLabel->setText(text);
    PrinterStateLabel->setToolTip(Tooltip(state));
    // What keeps the page from printing is red; a supply running low is a
    // warning.
    QPalette palette = Label6->palette();
    palette.setColor(QPalette::WindowText, StateNeedsAction(state) ? QColor(190, 0, 0) : QColor(160, 90, 0));
    PrinterStateLabel->setPalette(palette);
    PrinterStateLabel->setVisible(!text.isEmpty());
}
