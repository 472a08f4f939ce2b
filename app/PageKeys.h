// The page's own keys for working without the mouse: Tab and Shift+Tab go
// from picture to picture in slot order, and Shift+F10 or the Menu key open
// the context menu of the current picture, or the page's when there is none.
// None of them is a key of the command map.
#pragma once

#include <Qt>

class TForm1;

// Acts on the key when it is one of the page's own; false for every other.
bool RunPageKey(TForm1& form, int key, Qt::KeyboardModifiers modifiers);

// Whether the key is one of the page's own, as RunPageKey takes it.
[[nodiscard]] bool IsPageKey(int key, Qt::KeyboardModifiers modifiers);
