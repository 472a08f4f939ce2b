/*
 * Adds behaviour to existing widgets through event filters, without subclassing them. Each public
 * function creates one filter object: to keep rulers in place around a scrolled page, to turn a
 * press and release into a click, or to report that a window became active. The filters watch and
 * then pass the event on through QObject::eventFilter, so the widgets still handle it themselves.
 * Each is a child of a widget it serves and is deleted with it.
 */
#include "page/PreviewEvents.h"

#include "controls/ruler.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class RulerFollower : public QObject {
public:
    RulerFollower(QScrollArea* scrollBox, TRuler* horizontal, TRuler* vertical, int offset)
        : QObject(scrollBox),
          scrollBox_(scrollBox),
          horizontal_(horizontal),
          vertical_(vertical),
          offset_(offset)
    {
        corner_ = new QWidget(scrollBox->viewport());
        corner_->setAutoFillBackground(true);
        corner_->setBackgroundRole(QPalette::Button);
        scrollBox->viewport()->installEventFilter(this);
        connect(scrollBox->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                &RulerFollower::Place);
        connect(scrollBox->verticalScrollBar(), &QScrollBar::valueChanged, this,
                &RulerFollower::Place);
        // Neither a scroll nor a resize need have happened yet, so the first placing is done by
        // hand.
        Place();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            Place();
        return QObject::eventFilter(watched, event);
    }

private:
    void Place()
    {
        const QSize visible = scrollBox_->viewport()->size();
        const int across = scrollBox_->horizontalScrollBar()->value();
        const int down = scrollBox_->verticalScrollBar()->value();
        // Each ruler starts as far outside the view as the page is scrolled and grows by the same
        // amount, so its far end stays at the view's edge: scrolled 100 across in a view 600 wide,
        // it runs from -100 for 700 pixels and ends at 600.
        horizontal_->setGeometry(-across, 0, across + visible.width(), offset_);
        // The qMax keeps the height from going negative in a view shorter than offset.
        vertical_->setGeometry(0, offset_ - down, offset_, qMax(0, visible.height() - offset_ + down));
        corner_->setGeometry(0, 0, offset_, offset_);
        vertical_->raise();
        horizontal_->raise();
        // Raised last, so that it covers both rulers where they slide under the corner.
        corner_->raise();
    }

    QScrollArea* scrollBox_;
    TRuler* horizontal_;
    TRuler* vertical_;
    QWidget* corner_ = nullptr;
    int offset_;
};

class ClickForwarder : public QObject {
public:
    ClickForwarder(QObject* owner, std::function<void(QObject*)> clicked)
        : QObject(owner), clicked_(std::move(clicked))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A press a child leaves alone travels up through every watched
        // ancestor; the last one it reaches is the one that clicks.
        if (event->type() == QEvent::MouseButtonPress) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                pressedOn_ = watched;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* release = static_cast<QMouseEvent*>(event);
            // Clearing pressedOn_ with the match gives one click per press, even if the release
            // travels on to further watched widgets. The pointer is compared here, not followed.
            if (release->button() == Qt::LeftButton && pressedOn_ == watched) {
                pressedOn_ = nullptr;
                const auto* widget = static_cast<QWidget*>(watched);
                // Letting go outside the widget calls the click off, as on a button.
                if (widget->rect().contains(release->position().toPoint()))
                    clicked_(watched);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QObject*)> clicked_;
    QObject* pressedOn_ = nullptr;
};

class ActivationWatcher : public QObject {
public:
    ActivationWatcher(QObject* window, std::function<void()> activated)
        : QObject(window), activated_(std::move(activated))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The callback runs before the window handles the event itself.
        if (event->type() == QEvent::WindowActivate)
            activated_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> activated_;
};

}  // namespace

void FollowPageWithRulers(QScrollArea* scrollBox, TRuler* horizontal, TRuler* vertical, int offset)
{
    new RulerFollower(scrollBox, horizontal, vertical, offset);
}

void ForwardClicks(std::initializer_list<QWidget*> widgets, std::function<void(QObject*)> clicked)
{
    // The first widget becomes the owner below, and an empty list has none to read.
    if (widgets.size() == 0)
        return;
    // One forwarder serves all the widgets, because pressedOn_ must be shared for an ancestor to
    // take over a child's press. It goes with the first widget, and the others then stop reporting
    // clicks.
    auto* forwarder = new ClickForwarder(*widgets.begin(), std::move(clicked));
    for (QWidget* widget : widgets)
        widget->installEventFilter(forwarder);
}

void OnActivation(QWidget* window, std::function<void()> activated)
{
    window->installEventFilter(new ActivationWatcher(window, std::move(activated)));
}
