#include "app/MenuKeyboard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace {

void SendKey(QWidget* receiver, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(type, key, modifiers);
    QCoreApplication::sendEvent(receiver, &event);
}

QMenu* OpenMenu()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

}  // namespace

bool MenuBarHasKeyboard(const QMenuBar* bar)
{
    if (!bar || !bar->activeAction())
        return false;
    return bar->hasFocus() || OpenMenu();
}

bool IsMenuOfBar(const QMenuBar* bar, const QObject* object)
{
    const auto* menu = qobject_cast<const QMenu*>(object);
    return bar && menu && bar->actions().contains(menu->menuAction());
}

void OpenMenuBar(QMenuBar* bar)
{
    QAction* first = nullptr;
    for (QAction* action : bar->actions())
        if (action->menu() && action->isVisible() && action->isEnabled()) {
            first = action;
            break;
        }
    if (!first)
        return;
    // Qt enters the bar's keyboard mode only for a tap of Alt on its own
    // (its filter on the window sees the press as a shortcut override and
    // the release); F10 takes the same way in.
    QWidget* window = bar->window();
    SendKey(window, QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
    SendKey(window, QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    bar->setActiveAction(first);
    QMenu* menu = first->menu();
    for (QAction* item : menu->actions())
        if (!item->isSeparator() && item->isVisible() && item->isEnabled()) {
            menu->setActiveAction(item);
            break;
        }
}

void CloseMenuBar(QMenuBar* bar)
{
    // Escape closes one menu at a time, a submenu first; the last one puts
    // the bar in its keyboard mode, which the bar's own Escape leaves,
    // giving the keyboard back. A bounded loop: a menu that will not close
    // must not hang the program.
    for (int open = 0; open < 8; ++open) {
        QMenu* menu = OpenMenu();
        if (!menu)
            break;
        SendKey(menu, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    }
    if (bar->hasFocus()) {
        SendKey(bar, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The bar had nowhere to give the keyboard back to: the window
        // takes it, so that its keys work again.
        if (bar->hasFocus())
            bar->clearFocus();
    }
}

QString VisibleCaption(const QString& caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype at = 0; at < caption.size(); ++at) {
        if (caption.at(at) == u'&' && at + 1 < caption.size())
            ++at;
        shown.append(caption.at(at));
    }
    return shown;
}

QChar MnemonicOf(const QString& caption)
{
    for (qsizetype at = 0; at + 1 < caption.size(); ++at) {
        if (caption.at(at) != u'&')
            continue;
        if (caption.at(at + 1) != u'&')
            return caption.at(at + 1).toUpper();
        ++at;
    }
    return QChar();
}
