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
    // The bar's keyboard mode, in which the arrows go from menu to menu and
    // the keyboard goes back to the control that had it when the menus
    // close, has no public way in; Qt enters it when Escape closes a menu of
    // the bar. So the menu opens, closes with Escape, and opens again from
    // the bar with its first item chosen, as the Down arrow does.
    bar->setActiveAction(first);
    if (QMenu* menu = OpenMenu())
        SendKey(menu, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    if (bar->hasFocus())
        SendKey(bar, QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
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
