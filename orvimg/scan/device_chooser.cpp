/*
 * Runs a modal list of scanners and hands back the SANE name stored with the selected row, or
 * nothing.
 */
#include "orvimg/scan/device_chooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace orvimg {

std::optional<QString> askForScanner(const std::vector<ScannerInfo>& scanners, const QString& current,
                                     QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Select Scanner"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Scanner for the next scans:"), &dialog));
    auto* list = new QListWidget(&dialog);
    for (const ScannerInfo& scanner : scanners) {
        const QString name = QString::fromStdString(scanner.name);
        auto* item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(QString::fromStdString(scanner.label), name), list);
        // The row's text is for reading only; the bare name travels in the item's data, so the
        // result need not be parsed out of "label (name)".
        item->setData(Qt::UserRole, name);
        if (name == current)
            list->setCurrentItem(item);
    }
    // The current scanner may be unset or absent from the list; the first row is then selected, so
    // that OK has something to return.
    if (!list->currentItem())
        list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);

    // An empty list has no current item even after setCurrentRow(0), so OK on it counts as a
    // cancel.
    if (dialog.exec() != QDialog::Accepted || !list->currentItem())
        return std::nullopt;
    return list->currentItem()->data(Qt::UserRole).toString();
}

} // namespace orvimg
