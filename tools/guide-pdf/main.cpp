// Renders the user guide from its Markdown source into a PDF with Qt's own
// text document and PDF writer, so that building the guide needs nothing
// beyond Qt. Pictures named in the source are read relative to it.
//
//   guide-pdf <source.md> <output.pdf>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>
#include <cstdio>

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
    guide.print(&writer);
    return 0;
}
