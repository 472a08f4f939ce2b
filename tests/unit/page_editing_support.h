// A real main window on the offscreen platform for the tests of editing the
// layout. Its settings, temporary folder and runtime folder lie in private
// folders of the test run, and pictures are placed the way the program places
// them: a file converted by the graphics library, then LoadImageFile.
#pragma once

#include "app/Unit1.h"
#include "controls/graphp.h"
#include "page/SlotWidgets.h"
#include "tests/unit/orvimg_test_support.h"
#include "tests/unit/private_environment.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << "(" << rect.x() << ", " << rect.y() << ") " << rect.width() << " x " << rect.height();
}

inline void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << " x " << size.height();
}

inline void PrintTo(const QPoint& point, std::ostream* out)
{
    *out << "(" << point.x() << ", " << point.y() << ")";
}

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace editing_test {

// Qt decides where user settings live when they are first opened, so one
// private environment serves the whole run, set before the first window.
inline void UsePrivateUserFolders()
{
    static PrivateEnvironment environment;
}

// A test name for a pointer position: "x141_y0", "xm1_y80".
inline std::string PointName(int x, int y)
{
    auto part = [](int value) { return (value < 0 ? "m" : "") + std::to_string(value < 0 ? -value : value); };
    return "x" + part(x) + "_y" + part(y);
}

// Widgets released with deleteLater are gone once this has run.
inline void FinishDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class EditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UsePrivateUserFolders();
        ASSERT_TRUE(folder.isValid());
        form = std::make_unique<TForm1>();
        // The page preview builds the grid and its toggle; the tests need
        // them whether or not they run in a window that has them yet.
        if (!form->GraphPaper1)
            form->GraphPaper1 = new TGraphPaper(form->Panel1);
        if (!form->SpeedButton[7]) {
            form->SpeedButton[7] = new QToolButton(form.get());
            form->SpeedButton[7]->setCheckable(true);
        }
        QGuiApplication::clipboard()->clear();
        // Shown, as the user has it: hidden widgets hold back their resize
        // events, and the picture follows its frame through them.
        form->show();
    }

    void TearDown() override
    {
        form.reset();
        FinishDeletions();
    }

    QString Path(const QString& name) const { return folder.filePath(name); }

    // Places a picture of the given bitmap size; returns its slot.
    int Place(int width = 60, int height = 40)
    {
        const QString path = Path(QStringLiteral("picture-%1x%2.png").arg(width).arg(height));
        EXPECT_TRUE(orvimg_test::quadrantPicture(width, height).save(path, "PNG"));
        const int before = form->ImageCount;
        form->LoadImageFile(path);
        EXPECT_EQ(form->ImageCount, before + 1) << "the picture was not placed";
        return form->CurrentImage;
    }

    // Places a picture and gives its frame a place and size.
    int PlaceAt(QRect frame, int width = 60, int height = 40)
    {
        const int index = Place(width, height);
        if (index >= 0)
            form->SlotTable[index].Frame->setGeometry(frame);
        return index;
    }

    // Fixes the page's size: placing a picture fits the page to the printer.
    void SetPage(int width, int height) { form->Panel1->resize(width, height); }

    QRect Frame(int index) const { return form->SlotTable[index].Frame->geometry(); }
    SlotPicture* Picture(int index) const { return form->SlotTable[index].Picture; }

    // Millimetres as the unit switch leaves them.
    void UseMillimetres()
    {
        form->PreviewScale = 50.8;
        form->UnitFactor = 0.5;
    }
    void UseInches()
    {
        form->PreviewScale = 40.0;
        form->UnitFactor = 0.025;
    }

    QTemporaryDir folder;
    std::unique_ptr<TForm1> form;
};

}  // namespace editing_test
