#pragma once

// A real main window on the offscreen platform, with its own settings file,
// temporary and runtime folders, a printer of 8 x 10.6 inches at 300 dpi and
// scripted message boxes. Frames are placed straight into the slot table.

#include "app/Unit1.h"
#include "page/ImageSlots.h"
#include "job_waiting.h"
#include "platform/MessageBox.h"
#include "platform/Printer.h"
#include "private_environment.h"
#include "tests/support/PlatformDoubles.h"

#include <QFile>
#include <QFrame>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QRect& r, std::ostream* out)
{
    *out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
inline void PrintTo(const QSize& s, std::ostream* out) { *out << s.width() << "x" << s.height(); }
inline void PrintTo(const QPoint& p, std::ostream* out) { *out << p.x() << "," << p.y(); }

// Shows slot's frame of form at preview (preview pixels), its place on
// paper following, as a gesture of the user would leave it.
inline void SetFrameOf(const TForm1& form, const ImageSlot& slot, const QRect& preview)
{
    SetSlotFrame(const_cast<ImageSlot&>(slot), preview, form.GeometryState().PreviewScale);
}

class MainWindowFixture : public ::testing::Test {
protected:
    PrivateEnvironment environment;
    platform::FixedPrinter printer{8.0, 10.6, 300, 300};
    platform::ScriptedMessageBoxes boxes;
    std::unique_ptr<TForm1> form;

    ~MainWindowFixture() override
    {
        if (form)
            form->close();
    }

    QString SettingsPath() const { return environment.SettingsFile(); }

    void WriteSettings(const QByteArray& content)
    {
        QFile file(SettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[ZolletaBrush]\n" + content);
    }

    QByteArray ReadSettings() const
    {
        QFile file(SettingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TForm1& Start()
    {
        form = std::make_unique<TForm1>();
        form->show();
        form->StartWork({});
        WaitForJobs(*form);
        return *form;
    }

    // Ends the run the way the close box does: the settings are written.
    void Close()
    {
        form->close();
        form.reset();
    }

    // A picture's frame on the page, holding a small picture whose own
    // proportions do not matter: the slot keeps the ones given.
    const ImageSlot& PlaceFrame(int index, const QRect& geometry, double widthToHeight = 1.0)
    {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::white);
        EXPECT_TRUE(form->PutPictureInSlot(index, picture, geometry, widthToHeight, 1.0 / widthToHeight));
        return form->PageState().SlotTable[index];
    }

    void MakeCurrent(int index) { form->MakeCurrent(index); }
};
