// Printer profiles that cannot colour a print, each named for what is wrong
// with it, as the colour library itself finds it: files that are no
// profile, profiles of other colour spaces or kinds, and damaged bodies
// behind good headers.
#include "platform/ColourProfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace {

using platform::ProfileFault;

// Runs the profile checks over a table of paths, each with the one fault expected of it. A row
// either points at an installed profile or writes its file into a temporary folder, and most of
// the damaged ones are made from sRGB.icc by changing chosen bytes. The shared test body then asks
// for the fault, the yes-or-no answer and the fault's text, which must all agree.
const QString Colord = QStringLiteral("/usr/share/color/icc/colord/");
const QString Cmyk = QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");

// A file that cannot be opened reads as empty, which is what the test's first check looks for.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Srgb() { return ReadAll(Colord + QStringLiteral("sRGB.icc")); }

// sRGB.icc with its header's four bytes at offset replaced.
QByteArray SrgbWithHeader(int offset, const char* fourBytes)
{
    QByteArray profile = Srgb();
    // Replaces four bytes by four, so everything behind them keeps its offset. In an ICC header
    // the device class stands at 12 and the colour space at 16.
    profile.replace(offset, 4, QByteArray(fourBytes, 4));
    return profile;
}

// sRGB.icc with its header and tag table as they are and every tag's data
// overwritten.
QByteArray SrgbWithDamagedTags()
{
    QByteArray profile = Srgb();
    // An ICC profile has a 128-byte header, then a big-endian tag count, then 12 bytes for each
    // tag. With 10 tags the data would begin at 128 + 4 + 120 = 252. The profile must not be empty
    // here, as the count is read without a length check.
    const quint32 tags = qFromBigEndian<quint32>(profile.constData() + 128);
    const int tagData = 128 + 4 + int(tags) * 12;
    for (int index = tagData; index < profile.size(); ++index)
        profile[index] = char(0xA5);
    return profile;
}

struct ProfileCase {
    const char* name;
    // A function and not a path, because the temporary folder exists only once the test runs.
    std::function<QString(const QTemporaryDir&)> file;
    ProfileFault fault;
};

void PrintTo(const ProfileCase& c, std::ostream* out) { *out << c.name; }

// The file is closed on return, so its content is written out before the profile is checked. The
// path comes back even if the file could not be opened.
QString Written(const QTemporaryDir& folder, const char* name, const QByteArray& content)
{
    const QString path = folder.filePath(QLatin1String(name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

class PrinterProfile : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(PrinterProfile, IsUsableOrNamesItsFault)
{
    // Has to come before c.file below, since some rows edit the bytes of sRGB.icc and rely on them
    // being there.
    ASSERT_FALSE(Srgb().isEmpty()) << "colord-data's profiles are missing";
    QTemporaryDir folder;
    const ProfileCase& c = GetParam();
    const QString path = c.file(folder);
    EXPECT_EQ(platform::PrinterProfileFault(path), c.fault);
    // Both shorter answers hang on the fault: usable exactly when there is none, and a text
    // exactly when there is one.
    EXPECT_EQ(platform::IsRgbProfile(path), c.fault == ProfileFault::None);
    EXPECT_EQ(platform::ProfileFaultText(c.fault).isEmpty(), c.fault == ProfileFault::None);
}

// Neighbouring rows separate similar faults. The 200 letters are longer than a header, so length
// alone cannot reject them, and the profile cut to 200 bytes keeps its whole header, so it counts
// as damaged and not as no profile.
INSTANTIATE_TEST_SUITE_P(
    Files, PrinterProfile,
    ::testing::Values(
        ProfileCase{"Srgb", [](const QTemporaryDir&) { return Colord + QStringLiteral("sRGB.icc"); },
                    ProfileFault::None},
        ProfileCase{"SwappedRedAndGreen",
                    [](const QTemporaryDir&) { return Colord + QStringLiteral("SwappedRedAndGreen.icc"); },
                    ProfileFault::None},
        ProfileCase{"Missing", [](const QTemporaryDir& folder) { return folder.filePath(QStringLiteral("gone.icc")); },
                    ProfileFault::Missing},
        ProfileCase{"NoPathAtAll", [](const QTemporaryDir&) { return QString(); }, ProfileFault::Missing},
        ProfileCase{"AFolder", [](const QTemporaryDir& folder) { return folder.path(); }, ProfileFault::CannotOpen},
        ProfileCase{"Empty", [](const QTemporaryDir& folder) { return Written(folder, "empty.icc", {}); },
                    ProfileFault::NotAProfile},
        ProfileCase{"Text",
                    [](const QTemporaryDir& folder) { return Written(folder, "notes.icc", QByteArray(200, 'x')); },
                    ProfileFault::NotAProfile},
        ProfileCase{"Cmyk", [](const QTemporaryDir&) { return Cmyk; }, ProfileFault::NotRgb},
        ProfileCase{"GreyHeader",
                    [](const QTemporaryDir& folder) { return Written(folder, "grey.icc", SrgbWithHeader(16, "GRAY")); },
                    ProfileFault::NotRgb},
        ProfileCase{"DeviceLink",
                    [](const QTemporaryDir& folder) { return Written(folder, "link.icc", SrgbWithHeader(12, "link")); },
                    ProfileFault::NotADevice},
        ProfileCase{"DamagedTagsBehindAGoodHeader",
                    [](const QTemporaryDir& folder) { return Written(folder, "damaged.icc", SrgbWithDamagedTags()); },
                    ProfileFault::Damaged},
        ProfileCase{"CutShortAfterItsHeader",
                    [](const QTemporaryDir& folder) { return Written(folder, "short.icc", Srgb().left(200)); },
                    ProfileFault::Damaged}),
    [](const ::testing::TestParamInfo<ProfileCase>& info) { return std::string(info.param.name); });

}  // namespace
