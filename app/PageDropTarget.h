// The page takes what is dropped on it: pictures from a file manager, a
// picture from a browser or another program, a layout file. While a drag is
// over the page it shows where the pictures will land; what the page does not
// take is refused with the reason in the status line.
#pragma once

#include <QObject>
#include <QPoint>

class DropIndicator;
class QMimeData;
class TForm1;
struct DropRequest;

class PageDropTarget : public QObject {
    Q_OBJECT

public:
    // Installed on the window's page, which it makes accept drops.
    explicit PageDropTarget(TForm1& form);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Acts on the drop once the drag has ended, so that a question asked
    // meanwhile keeps no other program waiting on its drag.
    void Take(const DropRequest& request, const QMimeData* data, QPoint at);

    TForm1& form_;
    // The page itself, held apart from the window: events still reach the
    // filter while the window is being torn down, when its members are gone.
    QObject* page_;
    DropIndicator* indicator_;
};
