// The hand-over from a second start to the running copy, through the real
// socket: the request arrives whole, with the activation token the desktop
// gave the second start announced before it.
#include "platform/SingleInstance.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// One hand-over and what it should leave behind: empty pictures stand for a bare request, recorded
// as "forward", and an empty token for no token announcement.
struct HandOverRow {
    const char* name;
    QStringList pictures;
    QString token;
};

class HandOvers : public testing::TestWithParam<HandOverRow> {};

TEST_P(HandOvers, ArriveWithTheTokenBeforeTheRequest)
{
    const HandOverRow& row = GetParam();
    QTemporaryDir folder;
    const QString base = folder.filePath(QStringLiteral("instance"));
    platform::SingleInstance running(base);
    // Claiming first makes this object the running copy; the later claim on the same base needs
    // one to hand over to.
    ASSERT_EQ(running.Claim(), platform::SingleInstance::Outcome::FirstCopy);
    // All three signals append to this one list, so a single comparison checks their order as well
    // as their contents.
    QStringList order;
    QObject::connect(&running, &platform::SingleInstance::ActivationTokenHandedOver,
                     [&order](const QString& token) { order << QStringLiteral("token ") + token; });
    QObject::connect(&running, &platform::SingleInstance::HandOverRequested,
                     [&order] { order << QStringLiteral("forward"); });
    QObject::connect(&running, &platform::SingleInstance::PicturesHandedOver,
                     [&order](const QStringList& pictures) { order << pictures.join(QLatin1Char(',')); });

    // The second start waits for its answer, which the running copy gives
    // from its event loop: it runs beside it.
    platform::SingleInstance::Outcome outcome = platform::SingleInstance::Outcome::FirstCopy;
    std::unique_ptr<QThread> second(QThread::create([&] {
        // Built inside the thread, so that the object belongs to the thread that uses it.
        platform::SingleInstance start(base);
        outcome = start.Claim(row.pictures, row.token);
    }));
    second->start();
    // Keeps processing events while it waits; a blocking wait would hold up the answer. Once the
    // thread has finished, outcome can be read without a race.
    QTRY_VERIFY_WITH_TIMEOUT(second->isFinished(), 10000);
    EXPECT_EQ(outcome, platform::SingleInstance::Outcome::HandedOver);

    QStringList expected;
    if (!row.token.isEmpty())
        expected << QStringLiteral("token ") + row.token;
    // "pictures with a token" expects "token kwin-42", then "/p/a.png"; two pictures make one
    // entry, "/p/a.png,/p/b.jpg".
    expected << (row.pictures.isEmpty() ? QStringLiteral("forward") : row.pictures.join(QLatin1Char(',')));
    QTRY_COMPARE_WITH_TIMEOUT(order, expected, 5000);
}

const HandOverRow HandOverRows[] = {
    {"plain", {}, {}},
    {"plain with a token", {}, QStringLiteral("weston-7_ab.c")},
    {"pictures", {QStringLiteral("/p/a.png"), QStringLiteral("/p/b.jpg")}, {}},
    {"pictures with a token", {QStringLiteral("/p/a.png")}, QStringLiteral("kwin-42")},
};

INSTANTIATE_TEST_SUITE_P(SecondStart, HandOvers, testing::ValuesIn(HandOverRows),
                         [](const testing::TestParamInfo<HandOverRow>& info) {
                             std::string name = info.param.name;
                             // GoogleTest takes only letters, digits and underscores here, so
                             // "plain with a token" becomes "plain_with_a_token"; names must stay
                             // unique after that.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace
