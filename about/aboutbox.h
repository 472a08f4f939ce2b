// The about box: what the program is and which version, who makes it, the
// versions of the libraries it has loaded, and the terms of use. Created
// once with the main window and shown again on each About.
#pragma once

#include "about/VersionText.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TExeButton;
class TMButton;

class TAboutForm : public QDialog {
    Q_OBJECT

public:
    explicit TAboutForm(QWidget* parent = nullptr);

    // Shown on the "Program" page; the About command fills it.
    QString AboutText;

    // Where the versions come from: this build and the libraries loaded
    // into the process. A test puts its own in.
    std::function<std::optional<ProductVersion>()> ReadProgramVersion;
    std::function<std::optional<ProductVersion>(const QString& name)> ReadModuleVersion;

    void FormShow();
    void Button1Click();
    void Button2Click();
    void MButton2Click();
    void ListBox1Click();
    void AddModuleEntry(const QString& name, const QString& description);

    QTabWidget* PageControl1 = nullptr;
    TMButton* MButton1 = nullptr;
    QPushButton* Button1 = nullptr;

    // "Program"
    TExeButton* ExeButton1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;

    // "Orvane"
    QPlainTextEdit* Memo3 = nullptr;
    TMButton* MButton2 = nullptr;
    TMButton* MButton3 = nullptr;

    // "DLLs"
    QLabel* Label11 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QLabel* Label3 = nullptr;
    TMButton* MButton4 = nullptr;
    QLabel* Label12 = nullptr;
    QListWidget* ListBox2 = nullptr;  // the descriptions, never shown

    // "Copyrights"
    QPlainTextEdit* Memo2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* CreateProgramPage();
    QWidget* CreateMakerPage();
    QWidget* CreateModulesPage();
    QWidget* CreateCopyrightsPage();
};
