// The shared main window fixture for the tests of editing the layout, with
// pictures placed the way the program places them (a file converted by the
// graphics library, then LoadImageFile) and then given a frame of their own.
#pragma once

#include "tests/unit/slot_test_support.h"

#include "page/ImageSlots.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QToolButton>

#include <string>

namespace editing_test {

// A test name for a pair of numbers: "x141_y0", "xm1_y80".
inline std::string PointName(int x, int y)
{
    auto part = [](int value) { return (value < 0 ? "m" : "") + std::to_string(value < 0 ? -value : value); };
    return "x" + part(x) + "_y" + part(y);
}

using slot_test::FinishDeletions;

class EditingTest : public slot_test::FormTest {
protected:
    void SetUp() override
    {
        slot_test::FormTest::SetUp();
        QGuiApplication::clipboard()->clear();
    }

    // Places a picture of the given bitmap size and gives its frame a place
    // and size; returns its slot.
    int PlaceAt(QRect frame, int width = 60, int height = 40)
    {
        const int before = form->PageState().ImageCount;
        const int index = Place(width, height);
        EXPECT_EQ(form->PageState().ImageCount, before + 1) << "the picture was not placed";
        if (index >= 0)
            SetFrameOf(*form, form->PageState().SlotTable[index], frame);
        return index;
    }

    // Fixes the page's size; placing a picture fits the page to the printer.
    void SetPage(int width, int height) { form->Panel1->resize(width, height); }

    QRect Frame(int index) const { return form->PageState().SlotTable[index].Frame->geometry(); }
    SlotPicture* Picture(int index) const { return form->PageState().SlotTable[index].Picture; }

    // The unit switch, before any picture is placed.
    void UseMillimetres() { SwitchUnit(true); }
    void UseInches() { SwitchUnit(false); }

private:
    void SwitchUnit(bool millimetres)
    {
        form->SpeedButton9()->setChecked(millimetres);
        form->SpeedButton9Click();
    }
};

}  // namespace editing_test
