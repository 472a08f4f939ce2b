// A real main window on the offscreen platform for the tests of placing
// pictures: its settings, temporary folder and runtime folder lie in private
// folders of the test run, so that nothing of the user's is read or written.
#pragma once

#include "app/Unit1.h"
#include "page/SlotWidgets.h"
#include "tests/unit/orvimg_test_support.h"
#include "tests/unit/private_environment.h"

#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace slot_test {

// Set once for the whole run, before the first window reads its settings:
// Qt decides where user settings live when they are first opened, and SANE
// reads where its configuration lies once per process.
class PrivateUserFolders : public ::testing::Environment {
public:
    void SetUp() override
    {
        environment_ = std::make_unique<PrivateEnvironment>();
        scannerConfiguration_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(scannerConfiguration_->isValid());
        qputenv("SANE_CONFIG_DIR", scannerConfiguration_->path().toUtf8());
    }
    void TearDown() override
    {
        scannerConfiguration_.reset();
        environment_.reset();
    }

private:
    std::unique_ptr<PrivateEnvironment> environment_;
    std::unique_ptr<QTemporaryDir> scannerConfiguration_;
};

// Saves a picture of four coloured quadrants; returns its path.
inline QString SavePicture(const QString& path, int width, int height, const char* format = "PNG")
{
    const QImage picture = orvimg_test::quadrantPicture(width, height);
    EXPECT_TRUE(picture.save(path, format)) << path.toStdString();
    return path;
}

// Widgets released with deleteLater are gone once this has run.
inline void FinishDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        form = std::make_unique<TForm1>();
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
        return form->CurrentImage;
    }

    int SlotsInUse() const
    {
        int used = 0;
        for (const ImageSlot& slot : form->SlotTable)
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
    std::unique_ptr<TForm1> form;
};

}  // namespace slot_test
