// The disk that pictures kept only for undo and redo take is bounded: past
// the budget the oldest steps go, and with them the files nothing else needs.
#include "undo/PageHistory.h"
#include "store/PictureStore.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>

namespace {

struct BudgetCase {
    qint64 freeBytes;
    qint64 budget;
};

void PrintTo(const BudgetCase& c, std::ostream* out) { *out << c.freeBytes << " free"; }

class UndoPictureBudgetRule : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(UndoPictureBudgetRule, ATenthOfTheFreeSpaceUpToTwoGigabytes)
{
    EXPECT_EQ(UndoPictureBudget(GetParam().freeBytes), GetParam().budget);
}

INSTANTIATE_TEST_SUITE_P(FreeSpace, UndoPictureBudgetRule,
                         ::testing::Values(BudgetCase{0, 0}, BudgetCase{999, 99},
                                           BudgetCase{1'000'000'000, 100'000'000},
                                           BudgetCase{20'000'000'000, 2'000'000'000},
                                           BudgetCase{500'000'000'000, 2'000'000'000},
                                           BudgetCase{-1, 2'000'000'000}));

class UndoBudget : public ::testing::Test {
protected:
    QTemporaryDir cache;
    PictureStore store{cache.filePath(QStringLiteral("pictures"))};

    StoredPictureRef Picture(int side)
    {
        QImage picture(side, side, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        StoredPictureRef stored = store.Keep(picture);
        EXPECT_TRUE(stored);
        return stored;
    }

    static qint64 Bytes(const StoredPictureRef& picture)
    {
        return QFileInfo(picture->File()).size() + QFileInfo(picture->ScreenFile()).size();
    }

    static PageSnapshot PageOf(std::initializer_list<StoredPictureRef> pictures)
    {
        PageSnapshot page;
        for (const StoredPictureRef& picture : pictures)
            page.pictures.push_back({int(page.pictures.size()), QRect(0, 0, 10, 10), 1.0, 1.0, picture});
        return page;
    }

    PageHistory history;
};

TEST_F(UndoBudget, TheOldestStepsGoUntilThePicturesOnlyStepsKeepFit)
{
    const StoredPictureRef onPage = Picture(80);
    StoredPictureRef a = Picture(50);
    const StoredPictureRef b = Picture(60);
    const StoredPictureRef c = Picture(70);
    history.Record(PageOf({onPage, a}));     // the oldest step alone keeps a
    history.Record(PageOf({onPage, b}));
    history.Record(PageOf({onPage, b, c}));  // b counts once for both steps
    const PageSnapshot page = PageOf({onPage});
    const qint64 all = Bytes(a) + Bytes(b) + Bytes(c);

    // The page's own picture never counts against the budget.
    history.KeepWithinBudget(page.pictures, all);
    EXPECT_EQ(history.UndoSteps(), 3);

    // A byte less: the oldest step goes, and a's files with it.
    const QString aFile = a->File();
    a.reset();
    history.KeepWithinBudget(page.pictures, all - 1);
    EXPECT_EQ(history.UndoSteps(), 2);
    EXPECT_FALSE(QFileInfo::exists(aFile));

    // Dropping goes on until the budget is met: the newest step alone still
    // keeps b and c.
    history.KeepWithinBudget(page.pictures, Bytes(b));
    EXPECT_EQ(history.UndoSteps(), 0);
    EXPECT_TRUE(QFileInfo::exists(onPage->File()));
}

TEST_F(UndoBudget, PastTheUndoStepsTheRedoStepFurthestFromThePageGoes)
{
    const StoredPictureRef a = Picture(50);
    const StoredPictureRef b = Picture(60);
    const StoredPictureRef c = Picture(70);
    history.Record(PageOf({a}));
    history.Record(PageOf({b}));
    // The page showed c; two undos bring back a, with b and then c to redo.
    ASSERT_TRUE(history.Undo(PageOf({c})));
    ASSERT_TRUE(history.Undo(PageOf({b})));
    ASSERT_EQ(history.RedoSteps(), 2);

    history.KeepWithinBudget(PageOf({a}).pictures, Bytes(b));
    EXPECT_EQ(history.RedoSteps(), 1);
    const std::optional<PageSnapshot> next = history.Redo(PageOf({a}));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->pictures.at(0).picture, b);
}

TEST_F(UndoBudget, AStepThatKeepsThePicturesUnturnedSelfCostsOnlyItsScreenCopy)
{
    const StoredPictureRef upright = Picture(90);
    const StoredPictureRef turned =
        store.KeepWithScreenCopy(upright->Original(), 1, upright->Size(), upright->LoadScreenCopy(), {});
    ASSERT_TRUE(turned);
    history.Record(PageOf({upright}));
    const qint64 screenCopy = QFileInfo(upright->ScreenFile()).size();

    history.KeepWithinBudget(PageOf({turned}).pictures, screenCopy);
    EXPECT_EQ(history.UndoSteps(), 1) << "the original is the page's own";
    history.KeepWithinBudget(PageOf({turned}).pictures, screenCopy - 1);
    EXPECT_EQ(history.UndoSteps(), 0);
}

}  // namespace
