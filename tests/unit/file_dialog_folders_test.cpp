// Each kind of file dialog keeps its own folder: choosing a colour profile
// does not move where the next layout is saved.
#include "platform/FileDialogs.h"
#include "tests/support/PlatformDoubles.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Builds the request for one kind of dialog, with an empty folder meaning that the remembered one
// is wanted. The test queues a scripted answer before each call, since the dialog takes it at
// once, and then reads from the last shown request which folder the dialog started in.
platform::FileDialogRequest Asking(platform::DialogPurpose purpose, const QString& folder = {})
{
    platform::FileDialogRequest request;
    request.purpose = purpose;
    request.folder = folder;
    return request;
}

TEST(FileDialogFolders, EachKindStartsWhereItsLastDialogEnded)
{
    using platform::DialogPurpose;
    // The remembered folders outlive a single dialog, so they are cleared before the first one and
    // again at the end.
    platform::ForgetDialogFolders();
    platform::ScriptedFileDialogs dialogs;
    dialogs.QueueAnswer(QStringLiteral("/usr/share/color/icc/printer.icc"));
    ASSERT_TRUE(platform::ChooseFile(nullptr, Asking(DialogPurpose::Profiles, QStringLiteral("/usr/share/color"))));
    // No value stands for a cancelled dialog; its request is still recorded.
    dialogs.QueueAnswer(std::nullopt);
    EXPECT_FALSE(platform::ChooseFile(nullptr, Asking(DialogPurpose::Layouts)));
    EXPECT_EQ(dialogs.Shown().back().folder, QDir::homePath()) << "not the profile's folder";

    dialogs.QueueAnswer(QStringLiteral("/albums/2026/summer.zolleta"));
    ASSERT_TRUE(platform::ChooseFile(nullptr, Asking(DialogPurpose::Layouts)));
    // A choice of another kind in between, which must not move the layouts' folder.
    dialogs.QueueAnswers({QStringLiteral("/photos/a.jpg"), QStringLiteral("/photos/b.jpg")});
    EXPECT_EQ(platform::ChooseFiles(nullptr, Asking(DialogPurpose::Pictures)).size(), 2);
    dialogs.QueueAnswer(std::nullopt);
    EXPECT_FALSE(platform::ChooseFile(nullptr, Asking(DialogPurpose::Layouts)));
    // The folder of the chosen file, without its name.
    EXPECT_EQ(dialogs.Shown().back().folder, QStringLiteral("/albums/2026"));
    dialogs.QueueAnswer(std::nullopt);
    EXPECT_FALSE(platform::ChooseFile(nullptr, Asking(DialogPurpose::WrittenFiles)));
    // Nothing of this kind was chosen yet, so it starts at home.
    EXPECT_EQ(dialogs.Shown().back().folder, QDir::homePath());

    // A folder asked for stands.
    dialogs.QueueAnswer(std::nullopt);
    // An explicit folder wins over the remembered /albums/2026.
    EXPECT_FALSE(platform::ChooseFile(nullptr, Asking(DialogPurpose::Layouts, QStringLiteral("/elsewhere"))));
    EXPECT_EQ(dialogs.Shown().back().folder, QStringLiteral("/elsewhere"));
    platform::ForgetDialogFolders();
}

}  // namespace
