#include "page/CaptionLayer.h"

#include "page/Captions.h"
#include "page/PictureView.h"

#include <QEvent>
#include <QPainter>
#include <QPaintEvent>

CaptionLayer::CaptionLayer(QWidget* page, QWidget* grid) : QWidget(page), grid_(grid)
{
    setObjectName(QStringLiteral("CaptionLayer"));
    // Right clicks and drags on the page reach the grid and the page as
    // before.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(page->rect());
    page->installEventFilter(this);
    if (grid_)
        grid_->installEventFilter(this);
    KeepAboveGrid();
    show();
}

QRect CaptionLayer::StripOf(const QWidget* frame) const
{
    return frame && !frame->isHidden() ? CaptionStrip(frame->geometry()) & rect() : QRect();
}

void CaptionLayer::SetCaptions(const std::vector<Caption>& captions, double pixelsPerInch)
{
    // A frame gone since (a removed picture) makes the lists differ, so
    // that its caption is wiped.
    const auto same = [this, &captions] {
        if (captions.size() != shown_.size())
            return false;
        for (size_t index = 0; index < captions.size(); ++index)
            if (shown_[index].frame != captions[index].frame || shown_[index].text != captions[index].text)
                return false;
        return true;
    };
    if (pixelsPerInch == pixelsPerInch_ && same())
        return;
    pixelsPerInch_ = pixelsPerInch;
    for (Shown& shown : shown_)
        if (shown.frame)
            shown.frame->removeEventFilter(this);
    shown_.clear();
    for (const Caption& caption : captions) {
        caption.frame->installEventFilter(this);
        shown_.push_back(Shown{caption.frame, caption.text, StripOf(caption.frame)});
    }
    update();
}

void CaptionLayer::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    for (const Shown& shown : shown_)
        if (shown.frame && shown.strip.intersects(event->rect()))
            DrawCaption(painter, shown.strip, shown.text, pixelsPerInch_);
}

// The grid is sent to the bottom after any picture is (Send to Back, undo):
// the layer then goes just above it again.
void CaptionLayer::KeepAboveGrid()
{
    if (!grid_ || grid_->parent() != parent())
        return;
    const QObjectList& siblings = parent()->children();
    const qsizetype gridAt = siblings.indexOf(grid_);
    if (gridAt + 1 < siblings.size() && siblings.at(gridAt + 1) == this)
        return;
    lower();
    grid_->lower();
}

bool CaptionLayer::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == parent()) {
        // A page of another size cuts the strips elsewhere.
        if (type == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            for (Shown& shown : shown_)
                shown.strip = StripOf(shown.frame);
            update();
        }
        return false;
    }
    if (watched == grid_) {
        if (type == QEvent::ZOrderChange)
            KeepAboveGrid();
        return false;
    }
    if (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show && type != QEvent::Hide)
        return false;
    // Only the strip a frame leaves and the one it takes are drawn again,
    // so that a drag repaints no more than its caption.
    for (Shown& shown : shown_) {
        if (shown.frame != watched)
            continue;
        const QRect strip = StripOf(shown.frame);
        if (strip != shown.strip) {
            update(shown.strip);
            update(strip);
            shown.strip = strip;
        }
    }
    return false;
}
