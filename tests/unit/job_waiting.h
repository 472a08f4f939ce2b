// Waiting, in a test, for the window's picture jobs to bring their results.
#pragma once

#include "app/Unit1.h"
#include "platform/JobQueue.h"

#include <QTest>
#include <gtest/gtest.h>

// Lets the window's picture jobs run until every one asked for has ended
// and its result is on the page.
inline void WaitForJobs(TForm1& window)
{
    EXPECT_TRUE(QTest::qWaitFor([&window] { return window.Jobs().IsIdle(); }, 120'000));
}
