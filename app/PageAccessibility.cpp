#include "app/PageAccessibility.h"

#include "app/Unit1.h"
#include "controls/graphp.h"
#include "page/PageGeometry.h"
#include "page/SlotWidgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace {

// Cleared by the window as it begins to go: while its widgets are torn
// down the accessibility layer still asks about them, and the window's own
// members are gone by then.
TForm1* describedForm = nullptr;

// A picture's frame, with the picture and its marker inside it: one object
// for the reader, which selecting makes the current picture.
class PictureAccessible : public QAccessibleWidget {
public:
    PictureAccessible(QWidget* frame, const SlotPicture* picture)
        : QAccessibleWidget(frame, QAccessible::Graphic), tag_(picture->Tag())
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !describedForm)
            return QAccessibleWidget::text(kind);
        const TForm1& form = *describedForm;
        const QString title = ImageStatus(tag_, widget()->geometry(), form.GeometryState().UnitFactor,
                                          form.SpeedButton9()->isChecked())
                                  .title;
        const QString prefix = QLatin1String(WindowTitlePrefix) + QLatin1Char(' ');
        return title.startsWith(prefix) ? title.mid(prefix.size()) : title;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.focusable = true;
        state.selected = describedForm && describedForm->PageState().CurrentImage == tag_;
        state.focused = state.selected;
        return state;
    }

    // The picture and its marker are the frame's look, not objects of their
    // own.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }

    void doAction(const QString& action) override
    {
        if ((action == pressAction() || action == setFocusAction()) && describedForm)
            describedForm->MakeCurrent(tag_);
    }

private:
    int tag_;
};

// The status line: its text is its name, and as a status bar its changes
// are read out.
class StatusLineAccessible : public QAccessibleWidget {
public:
    explicit StatusLineAccessible(QWidget* line) : QAccessibleWidget(line, QAccessible::StatusBar) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* DescribePageObject(const QString&, QObject* object)
{
    if (!describedForm || !object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (widget == describedForm->Label6)
        return new StatusLineAccessible(widget);
    if (widget->parentWidget() != describedForm->Panel1)
        return nullptr;
    if (auto* picture = widget->findChild<SlotPicture*>(QString(), Qt::FindDirectChildrenOnly))
        return new PictureAccessible(widget, picture);
    return nullptr;
}

}  // namespace

void MakePageAccessible(TForm1& form)
{
    form.Panel1->setAccessibleName(QStringLiteral("Page"));
    form.GraphPaper1->setAccessibleName(QStringLiteral("Grid"));
    static const bool factoryInstalled = (QAccessible::installFactory(DescribePageObject), true);
    Q_UNUSED(factoryInstalled);
    describedForm = &form;
}

void ForgetPageAccessibility(const TForm1& form)
{
    if (describedForm == &form)
        describedForm = nullptr;
}
