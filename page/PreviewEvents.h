// What the page preview's plain widgets do beyond painting: rulers that
// follow the page as it scrolls, and clicks on the background.
#pragma once

#include <QObject>
#include <functional>
#include <initializer_list>

class QScrollArea;
class QWidget;
class TRuler;

// Keeps the horizontal ruler along the top of the scroll box and the vertical
// one down its left side, each moving with the page along its own axis; a
// corner square covers the place where they meet. The page lies at
// (offset, offset) in the scrolled content.
void FollowPageWithRulers(QScrollArea* scrollBox, TRuler* horizontal, TRuler* vertical, int offset);

// Runs `clicked` with the widget for a left press and release on any of
// the widgets (or a child that leaves the mouse to it).
void ForwardClicks(std::initializer_list<QWidget*> widgets,
                   std::function<void(QObject*)> clicked);

// Runs `activated` each time the window becomes the active window.
void OnActivation(QWidget* window, std::function<void()> activated);
