/*
 * Swaps a status line for a progress strip while a job queue is busy. Both queue signals lead to
 * Follow, which reads the queue's state afresh instead of relying on which signal came. While busy
 * it refreshes the text and buttons and arms a one-shot timer, whose handler makes the swap; once
 * idle it swaps back.
 */
#include "controls/JobStrip.h"

#include "platform/JobQueue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>

namespace {

// A picture that converts in a blink shows no strip: it would only flicker.
constexpr int ShowAfterMs = 250;

QToolButton* StripButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setObjectName(name);
    button->setAutoRaise(true);
    // A click here leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

JobStrip::JobStrip(platform::JobQueue& jobs, QWidget* statusLine, QWidget* parent)
    : QFrame(parent), jobs_(jobs), statusLine_(statusLine), showLater_(new QTimer(this))
{
    setObjectName(QStringLiteral("JobStrip"));
    setFixedHeight(statusLine->height());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(2);
    JobLabel = new QLabel(this);
    JobLabel->setObjectName(QStringLiteral("JobLabel"));
    // Lets the label shrink below its text's width, so a long text cannot hold the window wide.
    JobLabel->setMinimumWidth(1);
    layout->addWidget(JobLabel, 1);
    CancelButton = StripButton(QStringLiteral("Cancel"), QStringLiteral("JobCancel"), this);
    CancelAllButton = StripButton(QStringLiteral("Cancel all"), QStringLiteral("JobCancelAll"), this);
    layout->addWidget(CancelButton);
    layout->addWidget(CancelAllButton);
    hide();

    showLater_->setSingleShot(true);
    showLater_->setInterval(ShowAfterMs);
    connect(showLater_, &QTimer::timeout, this, [this] {
        if (jobs_.IsIdle())
            return;
        statusLine_->hide();
        show();
    });
    connect(CancelButton, &QToolButton::clicked, this, [this] { jobs_.CancelCurrent(); });
    connect(CancelAllButton, &QToolButton::clicked, this, [this] { jobs_.CancelAll(); });
    connect(&jobs_, &platform::JobQueue::Changed, this, &JobStrip::Follow);
    connect(&jobs_, &platform::JobQueue::Idle, this, &JobStrip::Follow);
}

void JobStrip::Follow()
{
    if (jobs_.IsIdle()) {
        // A queue that empties after 100 ms ends the wait here, so the strip never appears.
        showLater_->stop();
        hide();
        statusLine_->show();
        return;
    }
    text_ = jobs_.Text();
    ShowText();
    CancelButton->setEnabled(jobs_.CurrentCancellable());
    CancelAllButton->setVisible(jobs_.Waiting() > 0);
    // A running wait is not restarted: changes arriving every 100 ms would otherwise put off the
    // 250 ms timeout for as long as they kept coming.
    if (!isVisible() && !showLater_->isActive())
        showLater_->start();
}

void JobStrip::ShowText()
{
    // Shortened in its middle, so that the verb and count at the start and
    // the file's ending stay; the tooltip has it all.
    JobLabel->setText(JobLabel->fontMetrics().elidedText(text_, Qt::ElideMiddle, JobLabel->width()));
    JobLabel->setToolTip(text_);
}

void JobStrip::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Cut again from the full text_, since the label's own text may already lack its middle.
    ShowText();
}
