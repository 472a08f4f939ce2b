// A real main window on the offscreen platform for the tests of placing
// pictures, with picture files made at run time.
#pragma once

#include "app/Unit1.h"
#include "page/SlotWidgets.h"
#include "tests/unit/orvimg_test_support.h"
#include "tests/unit/main_window_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace slot_test {

// SANE reads where its configuration lies once per process, so the folder
// is set once for the whole run; the scan tests rewrite the files in it.
class ScannerConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        folder_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(folder_->isValid());
        qputenv("SANE_CONFIG_DIR", folder_->path().toUtf8());
    }
    void TearDown() override { folder_.reset(); }

private:
    std::unique_ptr<QTemporaryDir> folder_;
};

// Saves a picture of four coloured quadrants; returns its path.
inline QString SavePicture(const QString& path, int width, int height, const char* format = "PNG")
{
    const QImage picture = orvimg_test::quadrantPicture(width, height);
    EXPECT_TRUE(picture.save(path, format)) << path.toStdString();
    return path;
}

// Whether picture's screen is near colour at a grid of points (clear of
// the coarse picture's badge in the bottom right corner).
inline bool ShowsOnly(SlotPicture* picture, const QColor& colour)
{
    const QImage shown = picture ? picture->grab().toImage() : QImage();
    if (shown.isNull())
        return false;
    for (int y = 1; y < 7; ++y)
        for (int x = 1; x < 7; ++x)
            if (!orvimg_test::near(shown.pixelColor(shown.width() * x / 8, shown.height() * y / 8), colour, 10))
                return false;
    return true;
}

// Widgets released with deleteLater are gone once this has run.
inline void FinishDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The shared main window fixture (its own folders, a fixed printer of
// 8 x 10.6 inches at 300 dpi, scripted message boxes), with pictures placed
// through LoadImageFile.
class FormTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        Start();
    }

    void TearDown() override
    {
        form.reset();
        FinishDeletions();
    }

    QString Path(const QString& name) const { return folder.filePath(name); }

    // A picture of the given size placed on the page; the slot it took.
    int Place(int width = 60, int height = 40)
    {
        const QString path = SavePicture(Path(QStringLiteral("place-%1x%2.png").arg(width).arg(height)), width, height);
        form->LoadImageFile(path);
        WaitForJobs(*form);
        return form->PageState().CurrentImage;
    }

    int SlotsInUse() const
    {
        int used = 0;
        for (const ImageSlot& slot : form->PageState().SlotTable)
            used += slot.InUse;
        return used;
    }

    // The frames on the page, bottom first, as stacked on screen.
    QList<QFrame*> FramesBottomUp() const
    {
        QList<QFrame*> frames;
        for (QObject* child : form->Panel1->children())
            if (auto* frame = qobject_cast<QFrame*>(child); frame && !frame->isHidden() &&
                                                            frame->property("Tag").isValid())
                frames << frame;
        return frames;
    }

    QTemporaryDir folder;
};

}  // namespace slot_test
