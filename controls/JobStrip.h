// The strip that stands in the status line while picture jobs run: what the
// running job does ("Reading 12 of 64: IMG_0012.jpg"), Cancel for it, and
// "Cancel all" for it and every job waiting behind it. The window stays
// usable meanwhile.
#pragma once

#include <QFrame>

class QLabel;
class QTimer;
class QToolButton;

namespace platform {
class JobQueue;
}

class JobStrip : public QFrame {
    Q_OBJECT

public:
    // Takes statusLine's place while jobs run and gives it back after.
    JobStrip(platform::JobQueue& jobs, QWidget* statusLine, QWidget* parent);

    QLabel* JobLabel = nullptr;
    QToolButton* CancelButton = nullptr;
    QToolButton* CancelAllButton = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Follow();
    void ShowText();

    platform::JobQueue& jobs_;
    QWidget* statusLine_;
    QTimer* showLater_;
    QString text_;
};
