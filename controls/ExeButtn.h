#pragma once

#include "controls/CustomControl.h"
#include "platform/FilePaths.h"

#include <QIcon>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>

class QFontMetrics;

// A button that stands for a file: it shows the icon the desktop gives the
// file's type and the file's name without extension, and a release over it
// can open the file (AutoRun). Shortcuts (".LNK" as a symbolic link, or a
// ".DESKTOP" entry) are opened as what they point to. It can size itself to
// icon and label (Auto). Its click is TCustomControl::clicked.
class TExeButton : public TCustomControl {
    Q_OBJECT

public:
    explicit TExeButton(QWidget* parent = nullptr);

    // The large icon; a 16 x 16 copy is made for the small size. No repaint.
    [[nodiscard]] QIcon Icon() const { return icon; }
    void setIcon(const QIcon& value);

    // Setting a new name derives the icon, Caption, FilePath and FileExt.
    [[nodiscard]] QString FileName() const { return fileName; }
    void setFileName(const QString& name);
    // Folder of FileName with its trailing separator: the working folder.
    [[nodiscard]] QString FilePath() const { return filePath; }
    // Extension with its dot, upper case; written directly, no repaint.
    [[nodiscard]] QString FileExt() const { return fileExt; }
    void setFileExt(const QString& value) { fileExt = value; }

    [[nodiscard]] QString Caption() const { return caption; }
    void setCaption(const QString& value);

    // Written directly, no repaint.
    [[nodiscard]] bool Latch() const { return latch; }
    void setLatch(bool value) { latch = value; }

    // Every flag assignment lays out and repaints, even of the current value.
    [[nodiscard]] bool Down() const { return down; }
    void setDown(bool value) { setFlag(down, value); }
    [[nodiscard]] bool Auto() const { return autoSize; }
    void setAuto(bool value) { setFlag(autoSize, value); }
    [[nodiscard]] bool AutoRun() const { return autoRun; }
    void setAutoRun(bool value) { setFlag(autoRun, value); }
    [[nodiscard]] bool ShowIcon() const { return showIcon; }
    void setShowIcon(bool value) { setFlag(showIcon, value); }
    [[nodiscard]] bool ShowLabel() const { return showLabel; }
    void setShowLabel(bool value) { setFlag(showLabel, value); }
    [[nodiscard]] bool LargeIcon() const { return largeIcon; }
    void setLargeIcon(bool value) { setFlag(largeIcon, value); }
    [[nodiscard]] bool Border() const { return border; }
    void setBorder(bool value) { setFlag(border, value); }

    // Opens the file, or what the shortcut points to, without waiting.
    virtual void Execute();
    // Takes the icon size from LargeIcon, sizes the button when Auto, and
    // repaints.
    void UpdateLayout();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    void flagChanged() override { UpdateLayout(); }

private:

    QIcon icon;
    QPixmap largePixmap;
    QPixmap smallPixmap;
    QString fileName;
    QString filePath;
    QString fileExt;
    QString caption;
    bool latch = false;
    bool down = false;
    bool autoSize = false;
    bool autoRun = false;
    bool showIcon = true;
    bool showLabel = true;
    bool largeIcon = true;
    bool border = true;
    int iconSize = 32;
};


// The size Auto gives the button: the icon plus a margin of 4 all round,
// and 64 more across for the label.
[[nodiscard]] QSize ExeButtonAutoSize(bool largeIcon, bool showIcon, bool showLabel);

// One step of shortening a label that does not fit: the last character goes,
// and while more than 4 remain the last two become dots.
[[nodiscard]] QString ShortenLabelOnce(QString text);

// Where the label goes and what of it fits: centred in the room beside the
// icon, shortened step by step while it is too wide.
struct LabelPlacement {
    QString text;
    QPoint topLeft;
};
[[nodiscard]] LabelPlacement PlaceExeButtonLabel(const QString& caption, QSize button, int iconSize, bool showIcon,
                                                 const QFontMetrics& metrics);

// What opening the button's file amounts to.
struct LaunchRequest {
    enum Kind { Nothing, OpenDocument, StartProgram, OpenUrl } kind = Nothing;
    QString program;  // the document or program
    QStringList arguments;
    QString workingFolder;
    QUrl url;
};
// Works out what to open for a file name and extension: a program is
// started, any other file opened by the desktop; a ".LNK" symbolic link and
// a ".DESKTOP" entry lead to what they point to. Nothing when a shortcut
// cannot be read.
[[nodiscard]] LaunchRequest LaunchRequestFor(const QString& fileName, const QString& fileExt,
                                             const QString& filePath);

// Starts what a request names, without waiting and without a shell.
void Launch(const LaunchRequest& request);
