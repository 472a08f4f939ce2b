// Keeps the state of the selected printer's queue fresh: asked beside the
// window every few seconds and whenever another queue is followed, so that
// neither a drag nor a redraw waits for the print server.
#pragma once

#include "platform/PrinterState.h"

#include <QObject>
#include <memory>

class QTimer;

class PrinterStateWatch : public QObject {
    Q_OBJECT

public:
    static constexpr int RefreshMilliseconds = 5000;

    explicit PrinterStateWatch(QObject* parent = nullptr);
    ~PrinterStateWatch() override;

    // Follows the named queue from now on; empty follows none (the PDF
    // file has no state). Asks at once when the queue is another one.
    void Follow(const QString& queue);
    // Asks the print server now, unless an answer is still awaited.
    void Refresh();

    [[nodiscard]] QString Queue() const { return queue_; }
    [[nodiscard]] const platform::PrinterState& State() const { return state_; }

Q_SIGNALS:
    // The followed queue's state differs from what was last told.
    void Changed(const platform::PrinterState& state);

private:
    struct Mailbox;
    void Receive(const QString& queue, const platform::PrinterState& state);

    QString queue_;
    platform::PrinterState state_;
    QTimer* timer_;
    std::shared_ptr<Mailbox> mailbox_;
    bool asking_ = false;
};
