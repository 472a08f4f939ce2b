/*
 * Derives what a file button shows and does from one file name. Setting the name fills the
 * caption, folder, extension and icon, and painting works from those fields without going back to
 * the file. Opening takes two steps: LaunchRequestFor inspects the file and decides, then Launch
 * acts on the resulting request. A release inside the button reaches them through Execute when
 * autoRun is on. Painting relies on iconSize, so a change of largeIcon has to pass through
 * UpdateLayout first.
 */
#include "controls/ExeButtn.h"

#include "controls/ControlColor.h"
#include "controls/DesktopEntry.h"
#include "controls/PixelSegment.h"
#include "platform/Launcher.h"

#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// Matched exactly, so the extension has to come with its dot and in upper case; ".lnk" set through
// setFileExt would be treated as an ordinary file.
const QString shortcutExt = QStringLiteral(".LNK");
const QString desktopEntryExt = QStringLiteral(".DESKTOP");
const QPoint iconPosition(4, 4);
const int labelAllowance = 64;

std::optional<DesktopEntry> readDesktopEntry(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ParseDesktopEntry(QString::fromUtf8(file.readAll()));
}

// The icon the desktop shows for a file: a desktop entry's own icon, else
// the icon of the file's type (a plain file icon when the icon theme has
// none for a file that is not there).
QIcon associatedIcon(const QString& fileName, const QString& fileExt)
{
    if (fileName.isEmpty())
        return {};
    if (fileExt == desktopEntryExt) {
        if (const auto entry = readDesktopEntry(fileName); entry && !entry->icon.isEmpty()) {
            const QIcon own = QDir::isAbsolutePath(entry->icon) ? QIcon(entry->icon) : QIcon::fromTheme(entry->icon);
            if (!own.isNull())
                return own;
        }
    }
    const QFileInfo info(fileName);
    const QFileIconProvider provider;
    if (info.exists())
        return provider.icon(info);
    // A file that is not there still has a type by its name.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    const QIcon typeIcon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    return typeIcon.isNull() ? provider.icon(QAbstractFileIconProvider::File) : typeIcon;
}

// A program is started; anything else is a document for the desktop.
LaunchRequest openFile(const QString& path, const QString& workingFolder)
{
    const QFileInfo info(path);
    // Folders usually carry the execute permission too, so isFile keeps them from being started as
    // programs.
    if (info.isFile() && info.isExecutable())
        return {LaunchRequest::StartProgram, info.absoluteFilePath(), {}, workingFolder, {}};
    return {LaunchRequest::OpenDocument, path, {}, workingFolder, {}};
}

}

// Large with icon and label gives 32 + 8 + 64 = 104 by 40; without the icon the width drops by 32
// to 72. With the label off, showIcon makes no difference and the button stays square.
QSize ExeButtonAutoSize(bool largeIcon, bool showIcon, bool showLabel)
{
    const int size = largeIcon ? 32 : 16;
    const int height = size + 8;
    int width = height;
    if (showLabel) {
        width += labelAllowance;
        if (!showIcon)
            width -= size;
    }
    return {width, height};
}

// "Notepad" becomes "Note..", then "Not..", then "Not.", after which characters simply drop off.
// Each step takes exactly one character from a non-empty text, which is what ends the loop in
// PlaceExeButtonLabel.
QString ShortenLabelOnce(QString text)
{
    text.chop(1);
    if (text.size() > 4)
        text.replace(text.size() - 2, 2, QStringLiteral(".."));
    return text;
}

LabelPlacement PlaceExeButtonLabel(const QString& caption, QSize button, int iconSize, bool showIcon,
                                   const QFontMetrics& metrics)
{
    const int room = button.width() - 8 - (showIcon ? iconSize : 0);
    const int y = (button.height() - metrics.height()) / 2;
    // Centring uses the full caption: with 64 pixels of room a caption 40 wide gets x = 12, while
    // one 80 wide gets 0 and, once shortened, starts at the left edge of the room.
    const int x = std::max(0, (room - metrics.horizontalAdvance(caption)) / 2);
    QString text = caption;
    while (!text.isEmpty() && metrics.horizontalAdvance(text) + x > room)
        text = ShortenLabelOnce(text);
    return {text, QPoint(x + (showIcon ? iconSize : 0) + 4, y)};
}

LaunchRequest LaunchRequestFor(const QString& fileName, const QString& fileExt, const QString& filePath)
{
    if (fileName.isEmpty())
        return {};
    if (fileExt == shortcutExt) {
        // A shortcut is a symbolic link here; it has no working folder of
        // its own, so the target's folder serves.
        const QFileInfo link(fileName);
        // A ".LNK" file that is not a link is refused rather than opened as a document.
        if (!link.isSymLink() || link.symLinkTarget().isEmpty())
            return {};
        const QFileInfo target(link.symLinkTarget());
        return openFile(target.absoluteFilePath(), target.absolutePath() + QLatin1Char('/'));
    }
    if (fileExt == desktopEntryExt) {
        const auto entry = readDesktopEntry(fileName);
        if (!entry)
            return {};
        if (entry->type == QLatin1String("Link")) {
            const QUrl url = QUrl::fromUserInput(entry->url);
            if (entry->url.isEmpty() || !url.isValid())
                return {};
            return {LaunchRequest::OpenUrl, {}, {}, {}, url};
        }
        if (entry->type == QLatin1String("Application")) {
            QStringList arguments = SplitDesktopExec(entry->exec);
            if (arguments.isEmpty())
                return {};
            const QString program = arguments.takeFirst();
            // The working folder is the entry's own path, which may be empty; the folder holding
            // the entry is not used.
            return {LaunchRequest::StartProgram, program, arguments, entry->path, {}};
        }
        return {};
    }
    return openFile(fileName, filePath);
}

void Launch(const LaunchRequest& request)
{
    switch (request.kind) {
    case LaunchRequest::Nothing:
        break;
    case LaunchRequest::OpenDocument:
        platform::OpenDocument(request.program);
        break;
    case LaunchRequest::StartProgram:
        platform::StartProgram(request.program, request.arguments, request.workingFolder);
        break;
    case LaunchRequest::OpenUrl:
        platform::OpenDocument(request.url.toString());
        break;
    }
}

TExeButton::TExeButton(QWidget* parent)
    : TCustomControl(parent, SystemColor::BtnFace)
{
}

// Both sizes are rendered here, so switching largeIcon later needs no new rendering. A null icon
// leaves null pixmaps, which paintEvent skips.
void TExeButton::setIcon(const QIcon& value)
{
    icon = value;
    largePixmap = icon.pixmap(QSize(32, 32));
    smallPixmap = icon.pixmap(QSize(16, 16));
}

void TExeButton::setFileName(const QString& name)
{
    // Repeating the current name keeps a caption, extension or icon set by hand; the icon is not
    // looked up again either.
    if (name == fileName)
        return;
    fileName = name;
    const FileNameParts parts = SplitFileName(name);
    fileExt = parts.ext;
    setIcon(associatedIcon(fileName, fileExt));
    caption = parts.caption;
    filePath = parts.path;
    UpdateLayout();
}

void TExeButton::setCaption(const QString& value)
{
    if (value == caption)
        return;
    caption = value;
    UpdateLayout();
}

void TExeButton::UpdateLayout()
{
    iconSize = largeIcon ? 32 : 16;
    if (autoSize)
        resize(ExeButtonAutoSize(largeIcon, showIcon, showLabel));
    update();
}

void TExeButton::Execute()
{
    Launch(LaunchRequestFor(fileName, fileExt, filePath));
}

void TExeButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor background = Color();
    painter.fillRect(rect(), background);
    const int right = width() - 1;
    const int bottom = height() - 1;

    // A pressed button gets its frame even with border off, and with light and dark swapped so
    // that it looks sunken.
    if (border || down) {
        QColor light = palette().color(SystemColor::ThreeDLight);
        QColor dark = palette().color(SystemColor::ThreeDDarkShadow);
        if (down)
            std::swap(light, dark);
        // Each segment leaves out its end point, which the next one round covers. On a 40 by 40
        // button the left edge spans rows 1 to 40, the last one clipped, and the top edge columns
        // 0 to 38.
        painter.fillRect(SegmentPixels({0, height()}, {0, 0}), light);
        painter.fillRect(SegmentPixels({0, 0}, {right, 0}), light);
        painter.fillRect(SegmentPixels({right, 0}, {right, bottom}), dark);
        painter.fillRect(SegmentPixels({right, bottom}, {0, bottom}), dark);
    }

    if (showLabel && !caption.isEmpty()) {
        painter.setFont(font());
        const QFontMetrics metrics(font());
        const LabelPlacement label = PlaceExeButtonLabel(caption, size(), iconSize, showIcon, metrics);
        if (!label.text.isEmpty()) {
            painter.fillRect(QRect(label.topLeft, QSize(metrics.horizontalAdvance(label.text), metrics.height())),
                             background);
            painter.setPen(palette().color(SystemColor::WindowText));
            painter.drawText(label.topLeft + QPoint(0, metrics.ascent()), label.text);
        }
    }

    const QPixmap& picture = largeIcon ? largePixmap : smallPixmap;
    if (showIcon && !picture.isNull())
        painter.drawPixmap(QRect(iconPosition, QSize(iconSize, iconSize)), picture);
}

void TExeButton::mousePressEvent(QMouseEvent* event)
{
    TCustomControl::mousePressEvent(event);
    if (event->button() == Qt::RightButton)
        return;
    // A latching button changes state on the press and holds it through the release; otherwise
    // down lasts only until the release.
    down = latch ? !down : true;
    update();
}

void TExeButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        if (!latch)
            down = false;
        update();
        const QPoint at = event->position().toPoint();
        // Leaving the button before releasing cancels the run. The comparisons are strict, so
        // column 0 and row 0 do not count as inside. A latching button runs on either release,
        // whether it has just gone down or come up.
        if (autoRun && at.x() > 0 && at.x() < width() && at.y() > 0 && at.y() < height())
            Execute();
    }
    TCustomControl::mouseReleaseEvent(event);
}
