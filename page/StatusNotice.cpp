#include "page/StatusNotice.h"

#include "app/Unit1.h"

#include <QLabel>
#include <QTimer>

namespace {

// The line's one notice timer, a child of the line, and the notice it ends.
constexpr char NoticeTimerName[] = "statusNoticeTimer";
constexpr char NoticeProperty[] = "notice";

}  // namespace

void ShowStatusNotice(TForm1& form, const QString& text, const QString& wholeText)
{
    QLabel* line = form.Label6;
    line->setText(text);
    line->setToolTip(wholeText == text ? QString() : wholeText);
    form.FitPrinterState();
    // One timer, started anew by each notice: an earlier notice's time must
    // not cut a later one short, not even one with the same text.
    auto* timer = line->findChild<QTimer*>(QLatin1String(NoticeTimerName), Qt::FindDirectChildrenOnly);
    if (!timer) {
        timer = new QTimer(line);
        timer->setObjectName(QLatin1String(NoticeTimerName));
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, line, [line, timer, &form] {
            if (line->text() == timer->property(NoticeProperty).toString())
                form.UpdateStatus();
        });
    }
    timer->setProperty(NoticeProperty, text);
    timer->start(StatusNoticeShownMs);
}
