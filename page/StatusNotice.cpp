#include "page/StatusNotice.h"

#include "app/Unit1.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

void ShowStatusNotice(TForm1& form, const QString& text, const QString& wholeText)
{
    form.Label6->setText(text);
    form.Label6->setToolTip(wholeText == text ? QString() : wholeText);
    QTimer::singleShot(StatusNoticeShownMs, form.Label6, [label = QPointer<QLabel>(form.Label6), &form, text] {
        if (label && label->text() == text)
            form.UpdateStatus();
    });
}
