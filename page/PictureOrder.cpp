#include "page/PictureOrder.h"

int NextPictureInSlotOrder(const SlotArray& slots, int current, bool forward)
{
    const int count = int(slots.size());
    // From none, the search starts just outside the table on the side it
    // comes from.
    int index = current >= 0 && current < count ? current : (forward ? -1 : count);
    for (int step = 0; step < count; ++step) {
        index = forward ? index + 1 : index - 1;
        if (index >= count)
            index = 0;
        if (index < 0)
            index = count - 1;
        if (slots[index].InUse)
            return index;
    }
    return -1;
}
