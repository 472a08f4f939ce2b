// The menu bar from the keyboard: F10 opens its first menu and closes an
// open one, and one Escape on an open menu closes it altogether. The
// mnemonics (Alt and a caption's letter) are Qt's own.
#pragma once

#include <QChar>
#include <QString>

class QMenuBar;
class QObject;

// Whether the menu bar or one of its open menus has the keyboard: then
// every key is the menus', and none is a command's shortcut.
[[nodiscard]] bool MenuBarHasKeyboard(const QMenuBar* bar);

// Whether object is one of the bar's own menus rather than a submenu.
[[nodiscard]] bool IsMenuOfBar(const QMenuBar* bar, const QObject* object);

// Opens the bar's first enabled menu in the bar's keyboard mode, as Alt
// and that menu's letter would: the arrows go from menu to menu, and the
// keyboard goes back to the control that had it when the menus close.
void OpenMenuBar(QMenuBar* bar);

// Closes every open menu of the bar and leaves its keyboard mode.
void CloseMenuBar(QMenuBar* bar);

// A caption as the user reads it: the "&" before the mnemonic letter is
// not shown, and "&&" shows a single "&".
[[nodiscard]] QString VisibleCaption(const QString& caption);

// The caption's mnemonic letter in upper case; a null character when it
// has none.
[[nodiscard]] QChar MnemonicOf(const QString& caption);
