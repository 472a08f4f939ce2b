// A picture placed exactly on paper (a 35 x 45 mm cell, which is no whole
// number of preview pixels in inches) through the window's own commands:
// moves keep its size to the micrometre, the grid puts it on a line, the
// unit switch, the editor's Ok and undo leave it where it was.
#include "page/ImageSlots.h"
#include "page/PaperFrame.h"
#include "tests/unit/page_editing_support.h"

#include <QTest>

namespace {

const QRect Cell(10'000, 20'000, 35'000, 45'000);

class PaperSteps : public editing_test::EditingTest {
protected:
    int PlaceCell()
    {
        const int index = Place(70, 90);
        SetSlotPaper(Slot(index), Cell, form->GeometryState().PreviewScale);
        form->MakeCurrent(index);
        return index;
    }

    ImageSlot& Slot(int index) const { return const_cast<ImageSlot&>(form->PageState().SlotTable[index]); }
    QRect Paper(int index) const { return form->PageState().SlotTable[index].Paper; }
    void Key(Qt::Key key) { QTest::keyClick(form.get(), key); }
};

TEST_F(PaperSteps, MovesByWholePreviewPixelsKeepTheSizeExactly)
{
    const int index = PlaceCell();
    ASSERT_EQ(Frame(index), QRect(16, 31, 55, 71));
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    EXPECT_EQ(Paper(index), Cell.translated(635, 635));
    EXPECT_EQ(Frame(index), QRect(17, 32, 55, 71));

    SlotPicture* picture = Picture(index);
    form->Panel3MouseDown(picture, 20, 20);
    form->Panel3MouseMove(picture, 25, 22);
    form->Panel3MouseMove(picture, 27, 19);
    form->Panel3MouseUp(picture);
    // Each step moves by the pointer's travel since the press: 5 + 7 across,
    // 2 - 1 down.
    EXPECT_EQ(Paper(index), Cell.translated(635 * 13, 635 * 2));
    EXPECT_EQ(Paper(index).size(), Cell.size());
}

TEST_F(PaperSteps, TheGridPutsTheCornerOnItsLineExactly)
{
    const int index = PlaceCell();
    form->SnaptoGrid1Click();
    // 16, 31 go to 20, 30: 0.5 and 0.75 in.
    EXPECT_EQ(Paper(index), QRect(12'700, 19'050, 35'000, 45'000));
}

TEST_F(PaperSteps, TheUnitTheEditorAndUndoLeaveThePlaceOnPaper)
{
    const int index = PlaceCell();
    for (int switches = 0; switches < 4; ++switches) {
        form->SpeedButton9()->click();
        EXPECT_EQ(Paper(index), Cell) << switches;
    }
    EXPECT_EQ(Frame(index), QRect(16, 31, 55, 71));

    form->SpeedButton8Click();
    form->Button1Click();
    EXPECT_EQ(Paper(index), Cell) << "Ok without a change";

    Key(Qt::Key_Left);
    ASSERT_NE(Paper(index), Cell);
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Paper(index), Cell);
}

}  // namespace
