/*
 * Sorts a key press into one of a few page actions and carries it out on the form: moving the
 * current picture or opening a context menu. Both public functions rely on the same
 * classification, so they cannot disagree about which keys belong to the page.
 */
#include "app/PageKeys.h"

#include "app/Unit1.h"
#include "page/PictureOrder.h"

#include <QFrame>
#include <QMenu>

namespace {

enum class PageKey { None, NextPicture, PreviousPicture, ContextMenu };

PageKey PageKeyOf(int key, Qt::KeyboardModifiers modifiers)
{
    // Other modifier bits, such as the keypad flag, are masked out so that they cannot spoil the
    // exact comparisons below. Ctrl+Tab keeps its Ctrl bit and so is not a page key.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (key == Qt::Key_Tab && held == Qt::NoModifier)
        return PageKey::NextPicture;
    // Shift+Tab comes as Backtab, with Shift still held.
    if ((key == Qt::Key_Backtab && (held == Qt::ShiftModifier || held == Qt::NoModifier)) ||
        (key == Qt::Key_Tab && held == Qt::ShiftModifier))
        return PageKey::PreviousPicture;
    if ((key == Qt::Key_Menu && held == Qt::NoModifier) || (key == Qt::Key_F10 && held == Qt::ShiftModifier))
        return PageKey::ContextMenu;
    return PageKey::None;
}

}  // namespace

bool IsPageKey(int key, Qt::KeyboardModifiers modifiers) { return PageKeyOf(key, modifiers) != PageKey::None; }

bool RunPageKey(TForm1& form, int key, Qt::KeyboardModifiers modifiers)
{
    const PagePictures& page = form.PageState();
    switch (PageKeyOf(key, modifiers)) {
    case PageKey::None: return false;
    case PageKey::NextPicture:
    case PageKey::PreviousPicture: {
        const bool forward = PageKeyOf(key, modifiers) == PageKey::NextPicture;
        const int next = NextPictureInSlotOrder(page.SlotTable, page.CurrentImage, forward);
        // A negative result means there is no picture to go to; the key still counts as handled.
        if (next >= 0)
            form.MakeCurrent(next);
        return true;
    }
    case PageKey::ContextMenu: {
        // The menu opens over what it acts on: the current picture's
        // middle, or the page's.
        const int current = page.CurrentImage;
        // The range test must come first, because CurrentImage may be negative and would then
        // index outside SlotTable.
        if (current >= 0 && current < SlotCount && page.SlotTable[current].InUse && page.SlotTable[current].Frame) {
            const QFrame* frame = page.SlotTable[current].Frame;
            form.PopupMenu1->popup(frame->mapToGlobal(frame->rect().center()));
        } else {
            form.PopupMenu2->popup(form.Panel1->mapToGlobal(form.Panel1->rect().center()));
        }
        return true;
    }
    }
    return false;
}
