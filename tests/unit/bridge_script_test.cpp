// The Script-Fu the bridges hand to GIMP: nothing in a file name can end a
// string early and become part of the script.
#include "host/ScriptFu.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptFuString, EscapesWhatWouldEndOrBendTheString)
{
    const struct {
        const char* text;
        const char* literal;
    } cases[] = {
        {"/tmp/orvimg.bmp", R"("/tmp/orvimg.bmp")"},
        {R"(/tmp/a"b)", R"("/tmp/a\"b")"},
        {R"(C:\new\x41)", R"("C:\\new\\x41")"},
        {"two\nlines\r\tand tab", R"("two\nlines\r\tand tab")"},
        {R"(") (gimp-quit 1) (")", R"("\") (gimp-quit 1) (\"")"},
        {"Bilder/Ünïcødé ✓", "\"Bilder/Ünïcødé ✓\""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(host::ScriptFuString(QString::fromUtf8(row.text)).toStdString(), std::string(row.literal))
            << row.text;
}

TEST(ScriptFuScripts, CarryTheirPathsOnlyAsEscapedStrings)
{
    const QString hostile = QStringLiteral(R"(/tmp/x") (gimp-quit 1) ("%1)");
    for (const QString& script : {host::GetBufferScript(hostile, hostile), host::SetBufferScript(hostile, hostile)}) {
        EXPECT_FALSE(script.contains(hostile)) << script.toStdString();
        EXPECT_TRUE(script.contains(host::ScriptFuString(hostile))) << script.toStdString();
    }
}

}  // namespace
