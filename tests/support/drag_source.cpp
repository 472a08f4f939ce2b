// A small window the end-to-end tests drag from, as a file manager would:
// a press on it starts a drag of the files named on its command line (as
// text/uri-list), of the text given after --text, or, as a web browser
// drags a picture, of a PNG file's bytes (image/png) with the address it
// came from, after --picture FILE ADDRESS.
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

namespace {

class DragSource : public QWidget {
public:
    explicit DragSource(QStringList arguments) : arguments_(std::move(arguments))
    {
        setWindowTitle(QStringLiteral("Drag source"));
        resize(120, 120);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        if (arguments_.value(0) == QLatin1String("--text")) {
            data->setText(arguments_.value(1));
        } else if (arguments_.value(0) == QLatin1String("--picture")) {
            QFile picture(arguments_.value(1));
            if (picture.open(QIODevice::ReadOnly))
                data->setData(QStringLiteral("image/png"), picture.readAll());
            data->setUrls({QUrl(arguments_.value(2))});
        } else {
            QList<QUrl> urls;
            for (const QString& argument : arguments_)
                urls << (argument.contains(QLatin1String("://")) ? QUrl(argument) : QUrl::fromLocalFile(argument));
            data->setUrls(urls);
        }
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }

private:
    QStringList arguments_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    DragSource source(application.arguments().mid(1));
    // Clear of the program's window, which stays on top where it starts.
    source.move(1100, 850);
    source.show();
    return application.exec();
}
