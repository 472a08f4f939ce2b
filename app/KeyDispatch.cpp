#include "app/KeyDispatch.h"

#include "page/ImageSlots.h"
#include "app/MenuKeyboard.h"
#include "app/PageKeys.h"
#include "app/Unit1.h"
#include "undo/UndoCommands.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <cmath>

namespace {

// An item may carry more than one shortcut (Redo has two); each is a single
// key press.
bool CarriesShortcut(const QAction* action, QKeyCombination shortcut)
{
    for (const QKeySequence& sequence : action->shortcuts())
        if (sequence.count() == 1 && sequence[0] == shortcut)
            return true;
    return false;
}

bool SearchMenu(const QList<QAction*>& actions, QKeyCombination shortcut,
                std::vector<QAction*>& path, MenuShortcutHit& hit)
{
    for (QAction* action : actions) {
        if (QMenu* submenu = action->menu()) {
            path.push_back(action);
            if (SearchMenu(submenu->actions(), shortcut, path, hit))
                return true;
            path.pop_back();
        } else if (!action->isSeparator() && CarriesShortcut(action, shortcut)) {
            hit.item = action;
            hit.menus = path;
            return true;
        }
    }
    return false;
}

}  // namespace

QKeyCombination ShortcutOfKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return QKeyCombination(held, static_cast<Qt::Key>(key));
}

std::optional<MenuShortcutHit> FindMenuShortcut(const QMenuBar* menuBar, QKeyCombination shortcut)
{
    if (!menuBar)
        return std::nullopt;
    MenuShortcutHit hit;
    std::vector<QAction*> path;
    if (SearchMenu(menuBar->actions(), shortcut, path, hit))
        return hit;
    return std::nullopt;
}

std::optional<QRect> NudgedFrame(const QRect& frame, int key, Qt::KeyboardModifiers modifiers,
                                 double widthToHeight)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    QRect nudged = frame;
    switch (key) {
    case Qt::Key_Left: return frame.translated(-1, 0);
    case Qt::Key_Up: return frame.translated(0, -1);
    case Qt::Key_Right: return frame.translated(1, 0);
    case Qt::Key_Down: return frame.translated(0, 1);
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        if (keypad)
            return std::nullopt;
        nudged.setWidth(frame.width() + 1);
        break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        if (keypad)
            return std::nullopt;
        // A widget cannot be narrower than nothing.
        nudged.setWidth(std::max(0, frame.width() - 1));
        break;
    default: return std::nullopt;
    }
    // A picture without proportions keeps its height rather than taking an
    // endless one.
    if (widthToHeight > 0.0 && std::isfinite(widthToHeight))
        nudged.setHeight(static_cast<int>(nudged.width() / widthToHeight));
    return nudged;
}

KeyDispatcher::KeyDispatcher(TForm1* form) : QObject(form), form_(form)
{
    qApp->installEventFilter(this);
}

bool KeyDispatcher::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || redelivering_ ||
        !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    QMenuBar* bar = form_->MainMenu1;

    // While the menus have the keyboard every key is theirs (an open menu
    // hands the keys it does not use to the bar, and the bar to the window):
    // F10, and Escape on a menu of the bar, close them altogether.
    if (MenuBarHasKeyboard(bar)) {
        const bool closing = type == QEvent::KeyPress && key->modifiers() == Qt::NoModifier &&
                             (key->key() == Qt::Key_F10 ||
                              (key->key() == Qt::Key_Escape && IsMenuOfBar(bar, watched)));
        // A menu opened with the mouse hands the arrows it does not use to
        // the bar, which moves to the next menu; the bar takes the focus
        // with them, so that a menu that opens nothing (Help, or a disabled
        // one) leaves the keys with the bar rather than with the page.
        const bool nextMenu = type == QEvent::KeyPress && watched == bar &&
                              (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right);
        if (nextMenu && !bar->hasFocus())
            bar->setFocus(Qt::MenuBarFocusReason);
        // With the bar focused Qt would fire the shortcut of any item whose
        // menu sits on the bar (A aligning a picture from the File menu);
        // claimed here, the key goes to the menu as a letter of its items.
        if (type == QEvent::ShortcutOverride &&
            FindMenuShortcut(bar, ShortcutOfKey(key->key(), key->modifiers()))) {
            key->accept();
            return true;
        }
        if (!closing)
            return false;
        key->accept();
        Redelivering guard(redelivering_);
        CloseMenuBar(bar);
        return true;
    }

    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != form_)
        return false;
    if (bar->hasFocus()) {
        // The bar left its keyboard mode with nowhere to give the focus
        // back to: the key, and the keys after it, are the window's.
        bar->clearFocus();
        if (widget == bar)
            widget = form_;
    }

    if (type == QEvent::KeyPress && key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
        key->accept();
        Redelivering guard(redelivering_);
        OpenMenuBar(bar);
        return true;
    }

    // The exact-coordinates editor keeps its keys from the window's key map:
    // a digit, minus or Delete typed there edits the field, never the page.
    if (form_->EditorHolds(widget)) {
        if (type == QEvent::ShortcutOverride)
            return false;
        const EditorKey role = EditorKeyRole(key->key(), key->modifiers());
        // The field sees Return first, so that it takes in what was typed.
        QPointer<QWidget> focused = widget;
        if (role != EditorKey::Close)
            Redeliver(widget, key);
        if (role != EditorKey::Type)
            form_->EditorKeyDown(focused, role);
        // Accepted last: a key the control ignored would otherwise travel on
        // to the editor's parents and come back here.
        key->accept();
        return true;
    }

    const QKeyCombination shortcut = ShortcutOfKey(key->key(), key->modifiers());
    const std::optional<MenuShortcutHit> hit = FindMenuShortcut(bar, shortcut);

    if (type == QEvent::ShortcutOverride) {
        // The menus' shortcut keys come here as key presses, never through
        // Qt's own shortcut handling.
        if (!hit)
            return false;
        key->accept();
        return true;
    }

    // Menu shortcuts first: the key is spent even when the item or a menu
    // above it is disabled.
    if (hit) {
        key->accept();
        form_->RunMenuShortcut(hit->item, hit->menus);
        return true;
    }

    // The page's own keys: Tab would otherwise move the keyboard focus, and
    // the Menu key would reach no menu.
    if (RunPageKey(*form_, key->key(), key->modifiers())) {
        key->accept();
        return true;
    }

    // Key preview, then the focused control. Delivering the key here, with
    // its usual travel up to the parents, keeps the preview from running a
    // second time for each parent the key passes.
    QPointer<QObject> target = widget;
    form_->FormKeyDown(key->key(), key->modifiers());
    if (target)
        Redeliver(target, key);
    key->accept();
    return true;
}

void KeyDispatcher::Redeliver(QObject* target, QKeyEvent* key)
{
    Redelivering guard(redelivering_);
    QCoreApplication::sendEvent(target, key);
}

void TForm1::RunMenuShortcut(QAction* item, const std::vector<QAction*>& menus)
{
    for (QAction* menu : menus) {
        if (!menu->isEnabled())
            return;
        if (menu == File1->menuAction())
            File1Click(File1);
        else if (menu == Brushwick1->menuAction())
            Brushwick1Click(Brushwick1);
    }
    if (item->isEnabled())
        item->trigger();
}

void TForm1::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (Shift.testFlag(Qt::ControlModifier)) {
        if (Key == Qt::Key_V)
            loadclipClick();
        else if (Key == Qt::Key_X)
            Cutimagetoclipboard1Click();
        return;
    }
    if (Key == Qt::Key_Escape) {
        SpeedButton4Click();
        return;
    }
    if (Page.CurrentImage < 0 || Page.CurrentImage >= SlotCount)
        return;
    ImageSlot& slot = Page.SlotTable[Page.CurrentImage];
    if (!slot.InUse || !slot.Frame)
        return;
    const std::optional<QRect> nudged =
        NudgedFrame(slot.Frame->geometry(), Key, Shift, slot.WidthToHeight);
    if (!nudged)
        return;
    // Presses of the arrows on one picture in a row are one step, and so are
    // presses of plus and minus.
    enum NudgeKind { Moving, Resizing };
    const NudgeKind kind = nudged->topLeft() != slot.Frame->pos() ? Moving : Resizing;
    const PageChange change(*this, ChangeRun{Page.CurrentImage, kind});
    SetSlotFrame(slot, *nudged, Geometry.PreviewScale);
    UpdateStatus();
}
