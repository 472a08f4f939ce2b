#include "app/PrinterStateWatch.h"
#include "output/PrinterStatus.h"
#include "app/Unit1.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <algorithm>
#include <functional>

namespace {

constexpr int StateMargin = 4;
constexpr int StateGap = 12;
constexpr char WholeStateProperty[] = "wholeState";

// Calls back whenever the watched widget changes size.
class RefitOnResize : public QObject {
public:
    RefitOnResize(QObject* parent, std::function<void()> refit) : QObject(parent), refit_(std::move(refit)) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            refit_();
        return false;
    }

private:
    std::function<void()> refit_;
};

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
    // It stands at the right end of the status label, in front of it; the
    // label's own text then stands at the left (see FitPrinterState).
    PrinterStateLabel = new QLabel(Label6);
    PrinterStateLabel->setObjectName(QStringLiteral("PrinterStateLabel"));
    PrinterStateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PrinterStateLabel->hide();
    auto* row = new QHBoxLayout(Label6);
    row->setContentsMargins(0, 0, StateMargin, 0);
    row->addStretch(1);
    row->addWidget(PrinterStateLabel);
    Label6->installEventFilter(new RefitOnResize(Label6, [this] { FitPrinterState(); }));

    PrinterWatch = new PrinterStateWatch(this);
    connect(PrinterWatch, &PrinterStateWatch::Changed, this, &TForm1::ShowPrinterState);
}

void TForm1::FollowPrinterState(const QString& queue)
{
    if (PrinterWatch)
        PrinterWatch->Follow(queue);
}

void TForm1::ShowPrinterState(const platform::PrinterState& state)
{
    PrinterStateLabel->setProperty(WholeStateProperty, DescribePrinterState(state));
    PrinterStateLabel->setToolTip(Tooltip(state));
    // What keeps the page from printing is red; a supply running low is a
    // warning.
    QPalette palette = Label6->palette();
    palette.setColor(QPalette::WindowText, StateNeedsAction(state) ? QColor(190, 0, 0) : QColor(160, 90, 0));
    PrinterStateLabel->setPalette(palette);
    FitPrinterState();
}

void TForm1::FitPrinterState()
{
    if (!PrinterStateLabel)
        return;
    const QString whole = PrinterStateLabel->property(WholeStateProperty).toString();
    if (whole.isEmpty()) {
        PrinterStateLabel->clear();
        PrinterStateLabel->hide();
        Label6->setAlignment(Qt::AlignCenter);
        return;
    }
    // The status label's own text (the printer, the picture's size and
    // place, a notice) is never covered: it moves to the left, and the
    // state takes what room is left, shortened when it must be (its tooltip
    // and the printer's own settings tell the rest).
    Label6->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label6->setIndent(StateMargin);
    const int room = Label6->contentsRect().width() - 2 * StateMargin - StateGap -
                     Label6->fontMetrics().horizontalAdvance(Label6->text());
    const QString shown = PrinterStateLabel->fontMetrics().elidedText(whole, Qt::ElideRight, std::max(room, 0));
    PrinterStateLabel->setText(shown);
    PrinterStateLabel->setVisible(shown.size() > 1);
}
