// The keyboard of the main window. A key press goes first to the menu
// shortcuts, then to the window's own key handler, then to the focused
// control.
#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QRect>
#include <optional>
#include <vector>

class QAction;
class QKeyEvent;
class QMenuBar;
class TForm1;

// The shortcut value of a key press: the key with Shift, Ctrl, Alt and Meta.
// The keypad is not told apart, so its Delete is the menu's Del.
[[nodiscard]] QKeyCombination ShortcutOfKey(int key, Qt::KeyboardModifiers modifiers);

// The menu item that carries a shortcut, with the menus above it from the
// top level down; hidden items count.
struct MenuShortcutHit {
    QAction* item = nullptr;
    std::vector<QAction*> menus;
};
[[nodiscard]] std::optional<MenuShortcutHit> FindMenuShortcut(const QMenuBar* menuBar,
                                                              QKeyCombination shortcut);

// The current frame after one of the nudge keys: the arrows move it by one
// preview pixel, the main keyboard's plus/equals and minus keys widen and
// narrow it by one (the keypad's do nothing), the height then following the
// width through the picture's proportions. A move keeps the size as it is:
// a frame placed exactly on paper (a template's cell) may stand a pixel off
// its proportions in the preview, and a move must not resize it. Nothing
// for any other key.
[[nodiscard]] std::optional<QRect> NudgedFrame(const QRect& frame, int key,
                                               Qt::KeyboardModifiers modifiers,
                                               double widthToHeight);

// Watches every key press of the application and acts on those whose target
// lies in the main window; installed by the window on the application. Keys
// typed in the exact-coordinates editor stay the editor's, and keys for the
// menus while they have the keyboard stay theirs.
class KeyDispatcher : public QObject {
public:
    explicit KeyDispatcher(TForm1* form);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // While set, the keys this dispatcher sends itself pass by it.
    struct Redelivering {
        explicit Redelivering(bool& flag) : flag_(flag) { flag_ = true; }
        ~Redelivering() { flag_ = false; }
        bool& flag_;
    };
    // Delivers the key to target and up through its parents, past this
    // dispatcher.
    void Redeliver(QObject* target, QKeyEvent* key);

    TForm1* form_;
    bool redelivering_ = false;
};
