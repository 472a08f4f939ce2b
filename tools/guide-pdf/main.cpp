// Renders the user guide from its Markdown source into a PDF with Qt's own
// text document and PDF writer, so that building the guide needs nothing
// beyond Qt. Pictures named in the source are read relative to it.
//
//   guide-pdf <source.md> <output.pdf>
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// A copy of the guide laid out as printing lays it out: on the PDF's own
// pages, two centimetres inside their printable area, its pictures found
// through the guide.
std::unique_ptr<QTextDocument> LaidOutAsPrinted(QTextDocument& guide, QPdfWriter& writer)
{
    std::unique_ptr<QTextDocument> printed(guide.clone(&guide));
    printed->documentLayout()->setPaintDevice(&writer);
    const int margin = static_cast<int>(2 / 2.54 * 96);
    QTextFrameFormat frame = printed->rootFrame()->frameFormat();
    frame.setLeftMargin(margin);
    frame.setRightMargin(margin);
    frame.setTopMargin(margin);
    frame.setBottomMargin(margin);
    printed->rootFrame()->setFrameFormat(frame);
    printed->setPageSize(QSizeF(writer.width(), writer.height()));
    return printed;
}

// The first heading of the laid-out guide that ends a page: its first text
// (past any headings right under it) begins on a later page than it does.
std::optional<int> FirstHeadingAlone(const QTextDocument& printed)
{
    const double pageHeight = printed.pageSize().height();
    const auto pageOf = [pageHeight](double y) { return static_cast<int>(y / pageHeight); };
    QAbstractTextDocumentLayout* layout = printed.documentLayout();
    for (QTextBlock heading = printed.begin(); heading.isValid(); heading = heading.next()) {
        if (heading.blockFormat().headingLevel() == 0)
            continue;
        QTextBlock text = heading.next();
        while (text.isValid() && (text.blockFormat().headingLevel() > 0 || text.text().trimmed().isEmpty()))
            text = text.next();
        if (!text.isValid())
            return std::nullopt;
        // A line that does not fit a page's foot moves down to the next
        // page inside its block: the first line's own place tells where the
        // text begins.
        const QTextLayout* lines = text.layout();
        const double firstLineBottom = layout->blockBoundingRect(text).top() +
                                       (lines && lines->lineCount() > 0 ? lines->lineAt(0).rect().bottom() : 0.0);
        if (pageOf(layout->blockBoundingRect(heading).top()) != pageOf(firstLineBottom))
            return heading.blockNumber();
    }
    return std::nullopt;
}

// A heading keeps its text: each one that would end a page begins the next
// page instead. Taken from the top down, each on a copy laid out afresh, as
// every move shifts the pages after it.
void KeepHeadingsWithTheirText(QTextDocument& guide, QPdfWriter& writer)
{
    QTextBlockFormat breakBefore;
    breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    for (int moves = 0; moves < guide.blockCount(); ++moves) {
        const std::optional<int> alone = FirstHeadingAlone(*LaidOutAsPrinted(guide, writer));
        if (!alone)
            return;
        QTextCursor(guide.findBlockByNumber(*alone)).mergeBlockFormat(breakBefore);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The guide is made during the build, where there is no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: guide-pdf <source.md> <output.pdf>\n");
        return 2;
    }
    QFile source(arguments.at(1));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "guide-pdf: cannot read %s\n", qPrintable(arguments.at(1)));
        return 1;
    }

    QTextDocument guide;
    // Pictures with a relative name are looked up beside the document's own
    // address.
    guide.setMetaInformation(QTextDocument::DocumentUrl,
                             QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath()).toString());
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPointSizeF(10);
    guide.setDefaultFont(body);
    guide.setMarkdown(QString::fromUtf8(source.readAll()));

    QPdfWriter writer(arguments.at(2));
    writer.setTitle(QStringLiteral("Zolleta user guide"));
    writer.setCreator(QStringLiteral("Zolleta"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(18, 16, 18, 16), QPageLayout::Millimeter));
    KeepHeadingsWithTheirText(guide, writer);
    guide.print(&writer);
    return 0;
}
