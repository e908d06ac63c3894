#include "vcl/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace {

// A question box that tells "closed without an answer" apart from No: QMessageBox alone
// reports its close button as the escape button.
class ConfirmBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool ClosedWithoutAnswer = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ClosedWithoutAnswer = true;
        event->accept();
        done(QDialog::Rejected);
    }
};

// "Bitmaps (*.bmp)|*.bmp" becomes Qt's "Bitmaps (*.bmp)".
QStringList QtFilters(const std::string& filter)
{
    QStringList parts = QString::fromStdString(filter).split('|');
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString label = parts[i];
        result << (label.contains('(') ? label : label + " (" + parts[i + 1] + ")");
    }
    return result;
}

class QtUserInterface : public TUserInterface {
public:
    int Confirm(const std::string& question) override
    {
        ConfirmBox box(QMessageBox::Question, "Confirm", QString::fromStdString(question),
                       QMessageBox::NoButton, QApplication::activeWindow());
        QPushButton* yes = box.addButton("&Yes", QMessageBox::YesRole);
        QPushButton* no = box.addButton("&No", QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        yes->setFocus();
        box.exec();
        if (box.ClosedWithoutAnswer)
            return mrCancel;
        return box.clickedButton() == no ? mrNo : mrYes;
    }

    void ShowError(const std::string& caption, const std::string& text) override
    {
        QMessageBox::critical(QApplication::activeWindow(), QString::fromStdString(caption),
                              QString::fromStdString(text), QMessageBox::Ok);
    }

    std::optional<std::string> ChooseFile(const TFileDialogRequest& request) override
    {
        QFileDialog dialog(QApplication::activeWindow());
        // Qt's own dialog looks and behaves the same on every desktop.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilters(QtFilters(request.Filter));
        if (request.Save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
            // No bar of shortcut places: emptying it would still leave its frame.
            if (QWidget* sidebar = dialog.findChild<QWidget*>("sidebar"))
                sidebar->hide();
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            // A typed name for a file that does not exist is returned, and refused on loading.
            dialog.setFileMode(QFileDialog::AnyFile);
        }
        if (!request.FileName.empty())
            dialog.selectFile(QString::fromStdString(request.FileName));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first().toStdString();
    }
};

QtUserInterface realInterface;
TUserInterface* current = &realInterface;

}  // namespace

TUserInterface& UserInterface() { return *current; }

void SetUserInterface(TUserInterface* ui) { current = ui ? ui : &realInterface; }

int MessageDlg(const std::string& message, TMsgDlgType, int, int) { return UserInterface().Confirm(message); }

bool TOpenPictureDialog::Execute()
{
    TFileDialogRequest request;
    request.Save = FSave;
    request.Filter = Filter;
    request.FileName = FileName;
    const auto chosen = UserInterface().ChooseFile(request);
    if (!chosen)
        return false;
    FileName = *chosen;
    return true;
}
