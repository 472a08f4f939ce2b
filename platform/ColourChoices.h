// The colour rows of the program's "Quality" page in the print dialogs: the
// printer's colour profile (colord's, or a file the user chooses, or none),
// the rendering intent and black-point compensation.
#pragma once

#include "platform/Printer.h"

#include <QMap>
#include <QObject>
#include <QString>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace platform {

class ColourChoices : public QObject {
    Q_OBJECT

public:
    // Adds the rows to form, on page, showing what printer has now.
    ColourChoices(Printer& printer, QWidget& page, QFormLayout& form);

    // Shows the profile of the named printer.
    void ShowPrinter(const QString& printerName);

    // The files chosen here per printer, the intent and black-point
    // compensation, as Apply gives them.
    [[nodiscard]] QMap<QString, QString> ChosenProfiles() const { return chosenProfiles_; }
    [[nodiscard]] RenderingIntent ChosenIntent() const;
    [[nodiscard]] bool ChosenBlackPointCompensation() const;

    void Apply() const;

private:
    void ChooseProfile();
    void ForgetProfile();
    void ShowProfile();

    Printer& printer_;
    QWidget& page_;
    QString printerName_;
    QMap<QString, QString> chosenProfiles_;
    QLabel* profile_;
    QPushButton* choose_;
    QPushButton* none_;
    QComboBox* intent_;
    QCheckBox* blackPoint_;
};

}  // namespace platform
