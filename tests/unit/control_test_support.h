#pragma once

// Helpers shared by the tests of the program's own controls: a palette of
// known colours, rendering a control into an image, and counting repaints.

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QWidget>
#include <functional>
#include <ostream>

// Readable colours in test failures.
inline void PrintTo(const QColor& colour, std::ostream* out)
{
    *out << colour.name().toStdString();
}

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace controltest {

inline const QColor face(0xc0, 0xc0, 0xc0);         // button face
inline const QColor lit(0xfe, 0xfe, 0xfe);          // highlight
inline const QColor shaded(0x80, 0x80, 0x80);       // shadow
inline const QColor text(0x00, 0x00, 0x80);         // window text
inline const QColor midlight(0xe0, 0xe0, 0xe0);     // 3-D light
inline const QColor darkShadow(0x20, 0x20, 0x20);   // 3-D dark shadow
inline const QColor window(0xff, 0xff, 0xff);       // window background

inline QPalette fixedPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Button, face);
    palette.setColor(QPalette::Light, lit);
    palette.setColor(QPalette::Dark, shaded);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Midlight, midlight);
    palette.setColor(QPalette::Shadow, darkShadow);
    palette.setColor(QPalette::Window, window);
    return palette;
}

inline QImage render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    widget.render(&image);
    return image;
}

inline QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Shows the widget and waits until it is on screen, so that update()
// leads to real paint events.
inline void showAndWait(QWidget& widget)
{
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
        qWarning("window not exposed");
    QApplication::processEvents();
}

// The number of paint events the widget receives while `action` runs and the
// event queue is then emptied.
inline int paintsDuring(QWidget& widget, const std::function<void()>& action)
{
    struct Counter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    QApplication::processEvents();
    widget.installEventFilter(&counter);
    action();
    QApplication::processEvents();
    QApplication::processEvents();
    widget.removeEventFilter(&counter);
    return counter.paints;
}

}
